// Reader records of test persons: distinct persons by number, with images of real size or of
// none (page tests, benchmarks), and the stock person with real photographs of one flat colour
// each, so that a screenshot tells the photograph from the signature and from the page (end to end).
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';

import { buildRecord } from './fake_reader_service.mjs';

// Images the size a card gives: a face of about 30 KB and a signature of about 8 KB in Base64.
// Random bytes compress no better than a JPEG, which is what matters to the storage quota.
export function realSizeImages() {
  return {
    faceImageBase64: randomBytes(22_500).toString('base64'),
    signatureImageBase64: randomBytes(6_000).toString('base64'),
  };
}

// A distinct person per number: own NIN, document number and names.
export function personRecord(i, { images, basic = {}, additional = {} } = {}) {
  const nin = `1098514150${String(i).padStart(8, '0')}`;
  const docNum = String(100_000_000 + i);
  return buildRecord({
    basic: { surname: `PERSON${i}<<شخص${i}`, name: 'AHMED<<أحمد', personalNumber: nin, documentNumber: docNum, ...basic },
    additional: { personalNumber: nin, nameOfHolder: `PERSON${i}<<شخص${i}`, ...additional },
    images,
  });
}

// A stored register entry as the page writes it, for seeding the register without reads.
export function historyEntry(record, date = '1‏/1‏/2025، 10:00:00 ص') {
  const basic = record.personalDetails.basicDetails;
  const additional = record.personalDetails.additionalDetails;
  const nin = additional.personalNumber || basic.personalNumber || '';
  const docNum = basic.documentNumber || '';
  const name = `${basic.surname.split('<<')[1]} ${basic.name.split('<<')[1]}`;
  return { key: `${nin}_${docNum}`, date, docNum: docNum || 'مجهول', nin, name, data: record };
}

// The real ImageMagick; the `convert` first on PATH may be another program.
const CONVERT = '/usr/bin/convert';

export const FACE_COLOUR = [200, 40, 40];
export const SIGNATURE_COLOUR = [30, 60, 210];

export function flatJpeg([r, g, b], width = 120, height = 150) {
  return execFileSync(CONVERT, ['-size', `${width}x${height}`, `xc:rgb(${r},${g},${b})`, '-quality', '95', 'jpg:-']).toString('base64');
}

// The stock person of the fake reader service with real images: BENALI AHMED, NIN
// 109851415001234567 (commune 1415 in the table), document 123456789, born 15/08/1985.
export function stockPerson(fields = {}) {
  return buildRecord({
    ...fields,
    images: { faceImageBase64: flatJpeg(FACE_COLOUR), signatureImageBase64: flatJpeg(SIGNATURE_COLOUR, 200, 80), ...fields.images },
  });
}

export const STOCK_KEY = '109851415001234567_123456789';
