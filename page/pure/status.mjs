// The status line's looks, and the text a failure shows with.

export const STATUS_HIDE_MS = 4000;

const STATUS_LOOKS = {
  info: { color: '#3b82f6', icon: 'fa fa-info-circle' },
  success: { color: '#22c55e', icon: 'fa fa-check-circle' },
  error: { color: '#F0606F', icon: 'fa fa-times-circle' },
};

export function statusLook(type) {
  return STATUS_LOOKS[type] ?? STATUS_LOOKS.info;
}

// A failure's own text for the status line: the bridge rejects with plain texts, everything
// else carries a message.
export function failureText(err) {
  return typeof err === 'string' ? err : String(err?.message ?? err);
}
