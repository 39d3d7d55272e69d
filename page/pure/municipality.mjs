// The municipality of birth from the NIN: its characters 6 to 9 are a key of "baladiat.json".

export function needsMunicipalityTable(nin) {
  return nin.length >= 9;
}

// The table's name for the NIN, or the empty text.
export function municipalityName(table, nin) {
  const interieurCode = nin.substring(5, 9);
  if (table === null || typeof table !== 'object' || !Object.hasOwn(table, interieurCode)) return '';
  const name = table[interieurCode];
  return typeof name === 'string' ? name : '';
}
