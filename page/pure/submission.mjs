// What the records server is sent, and what its reply says.

export const DEFAULT_API_URL = 'http://notaire.local/api/readbio.php';
export const FORM_CONTENT_TYPE = 'application/x-www-form-urlencoded';

// The records server's address in force: the stored one, else the office default.
export function apiUrlOrDefault(stored) {
  return stored || DEFAULT_API_URL;
}

// A shallow copy in the record's own member order; the page images last captured go in as the
// root `images`, last, or in the place of an `images` the record already has.
export function submissionPayload(record, pageImages) {
  const payload = { ...record };
  if (pageImages !== null && pageImages !== undefined) payload.images = pageImages;
  return payload;
}

export function submissionBody(payload) {
  return new URLSearchParams([['type', 'auto'], ['data', JSON.stringify(payload)]]).toString();
}

// The status line's message and type for the server's reply.
export function submissionOutcome(reply) {
  if (reply?.status === 1) return [`✅ ${reply.status_message || 'تم الحفظ بنجاح'}`, 'success'];
  return [`❌ فشل الحفظ: ${reply?.status_message || reply?.error || 'Unknown'}`, 'error'];
}
