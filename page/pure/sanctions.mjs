// The sanctions list as the page keeps it (one entry per individual: the full name and the
// aliases, in capitals), its search, and the screening of a Latin name against it.

export const SANCTIONS_LIST_URL = 'https://scsanctions.un.org/resources/xml/en/consolidated.xml';
export const SANCTIONS_KEY = 'un_blacklist';
export const NAME_TAGS = ['FIRST_NAME', 'SECOND_NAME', 'THIRD_NAME'];
const SANCTIONS_SHOWN = 100;
const MIN_TOKEN_LENGTH = 4;

// From the texts of an individual's name elements (in NAME_TAGS order, empty when absent) and of
// its alias names. toUpperCase, not toLocaleUpperCase: the stored list must not depend on the
// machine's locale.
export function sanctionsEntryOf(nameTexts, aliasTexts) {
  const names = nameTexts.map((text) => text.trim()).filter((name) => name !== '');
  return {
    fullName: names.join(' ').toUpperCase(),
    aliases: aliasTexts.map((alias) => alias.trim().toUpperCase()),
  };
}

// null when no list was ever downloaded; throws when the stored text is damaged.
export function parseStoredSanctions(stored) {
  if (stored === null) return null;
  const entries = JSON.parse(stored);
  if (!Array.isArray(entries)) throw new TypeError(`${SANCTIONS_KEY} is not a list`);
  return entries;
}

// The entries the list dialog shows for a search, and how many more passed it.
export function sanctionsShown(entries, search) {
  const filter = search.toUpperCase().trim();
  const passing = filter === ''
    ? entries
    : entries.filter((entry) => entry.fullName.includes(filter) || entry.aliases.some((alias) => alias.includes(filter)));
  return { shown: passing.slice(0, SANCTIONS_SHOWN), more: Math.max(0, passing.length - SANCTIONS_SHOWN) };
}

function tokensFound(tokens, text) {
  let found = 0;
  for (const token of tokens) {
    if (text.includes(token)) found += 1;
  }
  return found;
}

// The first entry whose full name, or one of whose aliases, holds three fifths of the name's
// tokens of four letters or more; undefined when none does or the name has no such token.
export function sanctionsMatch(entries, latinName) {
  const tokens = String(latinName).toUpperCase().trim().split(/\s+/)
    .filter((token) => Array.from(token).length >= MIN_TOKEN_LENGTH);
  if (tokens.length === 0) return undefined;
  const needed = Math.ceil((3 * tokens.length) / 5);
  return entries.find((entry) => entry.fullName
    && (tokensFound(tokens, entry.fullName) >= needed
      || entry.aliases.some((alias) => tokensFound(tokens, alias) >= needed)));
}
