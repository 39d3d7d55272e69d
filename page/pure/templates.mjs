// The three paragraph templates (contracting party, witness, heir) and how they are filled.

export const DEFAULT_TEMPLATES = {
  p1_tpl: '*[تشريف] [اللقب] [الاسم] [بن] [الاب] [الام]* ([اللاتينية]) [المولود] [مكان]، [تاريخ]، [شهادة]، [العنوان]، [الهوية]، [الوطني]، [الاصدار]، [مهنة]، من جنسية [جنسية]',
  p2_tpl: '*[تشريف] [اللقب] [الاسم] [بن] [الاب]* ([اللاتينية]) [المولود] [مكان]، [تاريخ]، [العنوان]، [الهوية]، [الوطني]، [الاصدار]، [مهنة]، من جنسية [جنسية]',
  p3_tpl: '*[تشريف] [اللقب] [الاسم] [بن] [الاب]* ([اللاتينية]) [المولود] [مكان]، [تاريخ]، [شهادة]، [العنوان]، [الوطني]، [مهنة]، من جنسية [جنسية]',
};

// A stored template that is absent or empty means the default.
export function templateOrDefault(key, stored) {
  return stored || DEFAULT_TEMPLATES[key];
}

// Templates of the older "{prenome}" form no longer compose; the first one tells.
export function isOldTemplate(stored) {
  return (stored ?? '').includes('{prenome}');
}

// Literal replacement of every occurrence, in table order: nothing in a value is a pattern.
export function replacePlaceholders(template, replacements) {
  let text = template;
  for (const [placeholder, value] of replacements) {
    text = text.split(placeholder).join(value);
  }
  return text;
}
