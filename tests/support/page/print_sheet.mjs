// The print sheet under test: a recorder in place of window.print, and real JPEGs to print.

// A real JPEG drawn in the page (a coloured card with a label), as Base64 without the data-URL prefix.
export async function jpegBase64(page, { width = 120, height = 140, color = '#3b82f6', label = '' } = {}) {
  return page.evaluate(({ width: w, height: h, color: c, label: text }) => {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    const g = canvas.getContext('2d');
    g.fillStyle = c;
    g.fillRect(0, 0, w, h);
    g.fillStyle = '#fff';
    g.font = `bold ${Math.round(h / 5)}px sans-serif`;
    g.textAlign = 'center';
    g.fillText(text, w / 2, h / 2);
    return canvas.toDataURL('image/jpeg', 0.9).split(',')[1];
  }, { width, height, color, label });
}

// Replaces window.print with a recorder that keeps what the sheet held at each call.
export async function recordPrints(page, { fail = null } = {}) {
  await page.evaluate((failure) => {
    window.__prints = [];
    window.print = () => {
      if (failure) throw new Error(failure);
      const text = (id) => document.getElementById(id).textContent;
      const src = (id) => document.getElementById(id).getAttribute('src');
      window.__prints.push({
        fullname: text('pdf-fullname'),
        docnum: text('pdf-docnum'),
        nin: text('pdf-nin'),
        dob: text('pdf-dob'),
        nat: text('pdf-nat'),
        date: text('pdf-date-generated'),
        p1: text('pdf-p1'),
        p2: text('pdf-p2'),
        p3: text('pdf-p3'),
        face: src('pdf-face-img'),
        signature: src('pdf-sig-img'),
      });
    };
  }, fail);
  return () => page.evaluate(() => window.__prints);
}
