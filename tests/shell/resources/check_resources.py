#!/usr/bin/env python3
"""Checks the compiled Windows resources and the icon files against each other.

Paths come from the environment: ZEKO_RES (the .res that windres made), ZEKO_ICONS,
ZEKO_RESOURCES and ZEKO_ASSETS (the source folders). Standard library only.
"""
import os
import struct
import unittest
import xml.etree.ElementTree as ET
import zlib

RES = os.environ.get("ZEKO_RES", "")
ICONS = os.environ.get("ZEKO_ICONS", "")
RESOURCES = os.environ.get("ZEKO_RESOURCES", "")
ASSETS = os.environ.get("ZEKO_ASSETS", "")

ICO_ORDER = [32, 16, 24, 48, 64, 256]
EN_US = 1033
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def read(path):
    with open(path, "rb") as f:
        return f.read()


# --- PNG -------------------------------------------------------------------------------

def png_header(data):
    """(width, height, bit depth, colour type) from the IHDR chunk."""
    if data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
        raise ValueError("not a PNG")
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    return width, height, depth, colour


def png_rgba(data):
    """Decodes an 8-bit, non-interlaced RGB or RGBA PNG into RGBA rows, top to bottom."""
    width, height, depth, colour = png_header(data)
    interlace = data[28]
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}")
    idat, pos = b"", 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"IDAT":
            idat += data[pos + 8:pos + 8 + length]
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    prev = bytearray(stride)
    out = bytearray()
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        prev = line
        if channels == 4:
            out += line
        else:
            for x in range(width):
                out += line[x * 3:x * 3 + 3] + b"\xff"
    return width, height, bytes(out)


# --- ICO and .res ----------------------------------------------------------------------

def ico_images(data):
    """[(width, bits per pixel, image bytes)] in directory order; 0 in the directory is 256."""
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    assert (reserved, kind) == (0, 1), "not an icon file"
    images = []
    for i in range(count):
        w, h, _, _, _, bpp, size, offset = struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        assert w == h, "icon images are square"
        images.append((w or 256, bpp, data[offset:offset + size]))
    return images


def res_id(data, pos):
    """A type or name field: 0xFFFF + ordinal, or a NUL-terminated UTF-16 string."""
    (first,) = struct.unpack("<H", data[pos:pos + 2])
    if first == 0xFFFF:
        return struct.unpack("<H", data[pos + 2:pos + 4])[0], pos + 4
    end = pos
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[pos:end].decode("utf-16-le"), end + 2


def res_entries(data):
    """{(type, name, language): bytes} from a 32-bit .res file, skipping its empty lead entry."""
    entries, pos = {}, 0
    while pos < len(data):
        data_size, header_size = struct.unpack("<II", data[pos:pos + 8])
        kind, p = res_id(data, pos + 8)
        name, p = res_id(data, p)
        p = (p + 3) & ~3
        _, _, language = struct.unpack("<IHH", data[p:p + 8])
        body = data[pos + header_size:pos + header_size + data_size]
        if not (kind == 0 and name == 0 and data_size == 0):
            key = (kind, name, language)
            assert key not in entries, f"duplicate resource {key}"
            entries[key] = body
        pos = (pos + header_size + data_size + 3) & ~3
    return entries


def version_node(data, pos=0):
    """One VS_VERSIONINFO node: (key, value bytes, value is text, children)."""
    length, value_length, is_text = struct.unpack("<HHH", data[pos:pos + 6])
    end = pos + length
    p = pos + 6
    key_end = p
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[p:key_end].decode("utf-16-le")
    p = (key_end + 2 + 3) & ~3
    value_bytes = value_length * 2 if is_text else value_length
    value = data[p:p + value_bytes]
    p = (p + value_bytes + 3) & ~3
    children = []
    while p < end:
        child, p = version_node(data, p)
        children.append(child)
    return (key, value, bool(is_text), children), (end + 3) & ~3


def text(value):
    return value.decode("utf-16-le").rstrip("\0")


class Pictures(unittest.TestCase):
    def test_logo_is_square_rgba(self):
        logo = read(os.path.join(ASSETS, "zeko-logo.png"))
        self.assertEqual(png_header(logo), (512, 512, 8, 6))
        _, _, pixels = png_rgba(logo)
        self.assertEqual(pixels[3], 0, "the tile's rounded corner leaves the logo transparent")

    def test_placeholder_is_a_png_picture(self):
        placeholder = read(os.path.join(ASSETS, "placeholder.png"))
        width, height, pixels = png_rgba(placeholder)
        self.assertTrue(0 < width <= 480 and 0 < height <= 480, (width, height))
        self.assertGreater(len(set(pixels[i:i + 4] for i in range(0, len(pixels), 4))), 1,
                           "shows something, not a blank field")

    def test_installer_pngs_are_opaque_rgba_logos_of_their_size(self):
        for name, size in [("32x32.png", 32), ("128x128.png", 128), ("128x128@2x.png", 256)]:
            with self.subTest(name=name):
                data = read(os.path.join(ICONS, name))
                self.assertEqual(png_header(data), (size, size, 8, 6))
                _, _, pixels = png_rgba(data)
                self.assertTrue(all(a == 255 for a in pixels[3::4]), "every pixel opaque")
                self.assertEqual(pixels[:4], b"\xff\xff\xff\xff", "white ground at the corner")

    def test_window_icon_is_the_raw_32_pixel_image(self):
        rgba = read(os.path.join(ICONS, "32x32.rgba"))
        self.assertEqual(len(rgba), 4096)
        self.assertEqual(png_rgba(read(os.path.join(ICONS, "32x32.png")))[2], rgba)
        colours = {rgba[i:i + 3] for i in range(0, 4096, 4)}
        self.assertIn(b"\xff\xff\xff", colours, "logo on a white ground")
        self.assertTrue(any(c[1] < 128 for c in colours), "the gradient tile shows")

    def test_ico_holds_six_png_images_in_order_and_its_32_is_the_window_icon(self):
        images = ico_images(read(os.path.join(ICONS, "icon.ico")))
        self.assertEqual([w for w, _, _ in images], ICO_ORDER)
        for width, bpp, image in images:
            with self.subTest(width=width):
                self.assertEqual(bpp, 32)
                self.assertEqual(png_header(image), (width, width, 8, 6))
        self.assertEqual(png_rgba(images[0][2])[2], read(os.path.join(ICONS, "32x32.rgba")))

    def test_icns_is_well_formed(self):
        data = read(os.path.join(ICONS, "icon.icns"))
        self.assertEqual(data[:4], b"icns")
        self.assertEqual(struct.unpack(">I", data[4:8])[0], len(data))
        pos, kinds = 8, []
        while pos < len(data):
            kind, length = struct.unpack(">4sI", data[pos:pos + 8])
            self.assertGreaterEqual(length, 8)
            kinds.append(kind)
            pos += length
        self.assertEqual(pos, len(data), "entries fill the file exactly")
        self.assertTrue(kinds)


class CompiledResources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.entries = res_entries(read(RES))

    def test_only_the_expected_resources_all_in_us_english(self):
        kinds = sorted((k, n, lang) for k, n, lang in self.entries if k != RT_ICON)
        self.assertEqual(kinds, [(RT_GROUP_ICON, 32512, EN_US), (RT_VERSION, 1, EN_US),
                                 (RT_MANIFEST, 1, EN_US)])
        icons = [key for key in self.entries if key[0] == RT_ICON]
        self.assertEqual(len(icons), 6)
        self.assertTrue(all(lang == EN_US for _, _, lang in icons))

    def test_icon_group_lists_the_ico_images_in_order(self):
        group = self.entries[(RT_GROUP_ICON, 32512, EN_US)]
        reserved, kind, count = struct.unpack("<HHH", group[:6])
        self.assertEqual((reserved, kind, count), (0, 1, 6))
        ico = ico_images(read(os.path.join(ICONS, "icon.ico")))
        for i, (size, (_, _, ico_image)) in enumerate(zip(ICO_ORDER, ico)):
            w, h, _, _, _, bpp, length, icon_id = struct.unpack(
                "<BBBBHHIH", group[6 + 14 * i:20 + 14 * i])
            with self.subTest(size=size):
                self.assertEqual((w or 256, h or 256, bpp), (size, size, 32))
                image = self.entries[(RT_ICON, icon_id, EN_US)]
                self.assertEqual(len(image), length)
                self.assertEqual(image, ico_image, "stored as the PNG of icon.ico")

    def test_version_block(self):
        root, _ = version_node(self.entries[(RT_VERSION, 1, EN_US)])
        key, fixed, _, children = root
        self.assertEqual(key, "VS_VERSION_INFO")
        (signature, _, file_ms, file_ls, product_ms, product_ls, _, flags, os_kind, file_type,
         subtype, _, _) = struct.unpack("<13I", fixed)
        self.assertEqual(signature, 0xFEEF04BD)
        self.assertEqual((file_ms, file_ls, product_ms, product_ls), (0x10000, 0, 0x10000, 0))
        self.assertEqual((flags, os_kind, file_type, subtype), (0, 0x40004, 1, 0))

        blocks = {child[0]: child for child in children}
        self.assertEqual(set(blocks), {"StringFileInfo", "VarFileInfo"})
        tables = blocks["StringFileInfo"][3]
        self.assertEqual([t[0] for t in tables], ["000004b0"])
        strings = {k: text(v) for k, v, is_text, _ in tables[0][3] if is_text}
        self.assertEqual(strings, {"CompanyName": "zeko", "FileDescription": "ZEKO",
                                   "FileVersion": "1.0.0", "ProductName": "ZEKO",
                                   "ProductVersion": "1.0.0"})
        translation = blocks["VarFileInfo"][3]
        self.assertEqual([(k, v) for k, v, _, _ in translation],
                         [("Translation", struct.pack("<HH", 0x0000, 1200))])

    def test_manifest_has_the_one_dependency_and_nothing_else(self):
        manifest = self.entries[(RT_MANIFEST, 1, EN_US)]
        self.assertEqual(manifest, read(os.path.join(RESOURCES, "zeko.exe.manifest")))
        ns = "{urn:schemas-microsoft-com:asm.v1}"
        root = ET.fromstring(manifest)
        self.assertEqual(root.tag, ns + "assembly")
        self.assertEqual(root.get("manifestVersion"), "1.0")
        self.assertEqual([e.tag for e in root.iter()],
                         [ns + "assembly", ns + "dependency", ns + "dependentAssembly",
                          ns + "assemblyIdentity"])
        identity = root.find(f"{ns}dependency/{ns}dependentAssembly/{ns}assemblyIdentity")
        self.assertEqual(identity.attrib, {
            "type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
            "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"})


if __name__ == "__main__":
    unittest.main()
