// The record's pictures as image sources: only an image's `value` member, always as a JPEG.

export const JPEG_DATA_PREFIX = 'data:image/jpeg;base64,';
export const PLACEHOLDER_IMAGE = 'assets/placeholder.png';
export const FACE_IMAGES = ['faceImageBase64', 'faceImage2D'];
export const SIGNATURE_IMAGES = ['signatureImageBase64', 'signatureImage2D', 'signatureImage'];

// null when the image has no Base64 text to show.
export function jpegSource(image) {
  const value = image !== null && typeof image === 'object' ? image.value : undefined;
  return typeof value === 'string' && value !== '' ? JPEG_DATA_PREFIX + value : null;
}

// The first of the named images that has one, else the placeholder picture.
export function imageSource(images, names) {
  for (const name of names) {
    const source = jpegSource(images[name]);
    if (source !== null) return source;
  }
  return PLACEHOLDER_IMAGE;
}
