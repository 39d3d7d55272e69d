// The persons the end-to-end tests read: reader records with real JPEG images of one flat
// colour each, so a screenshot tells the photograph from the signature and from the page.
import { execFileSync } from 'node:child_process';

import { buildRecord } from '../../fixtures/reader-service.mjs';

// The real ImageMagick; the `convert` first on PATH may be another program.
const CONVERT = '/usr/bin/convert';

export const FACE_COLOUR = [200, 40, 40];
export const SIGNATURE_COLOUR = [30, 60, 210];

export function flatJpeg([r, g, b], width = 120, height = 150) {
  return execFileSync(CONVERT, ['-size', `${width}x${height}`, `xc:rgb(${r},${g},${b})`, '-quality', '95', 'jpg:-']).toString('base64');
}

// The stock person of the reader-service fixture with real images: BENALI AHMED, NIN
// 109851415001234567 (commune 1415 in the table), document 123456789, born 15/08/1985.
export function stockPerson(fields = {}) {
  return buildRecord({
    ...fields,
    images: { faceImageBase64: flatJpeg(FACE_COLOUR), signatureImageBase64: flatJpeg(SIGNATURE_COLOUR, 200, 80), ...fields.images },
  });
}

export const STOCK_KEY = '109851415001234567_123456789';
