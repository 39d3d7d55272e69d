// The composer's view: the result area filled from a record, with the place of birth looked up
// in the municipality table the page origin serves.

async function placeFromTable(nin) {
  try {
    const response = await fetch('baladiat.json');
    if (!response.ok) return '';
    return municipalityName(await response.json(), nin);
  } catch (err) {
    console.error('Place fetch error', err);
    return '';
  }
}

async function fetchPlaceFromDb(nin, additional) {
  if (needsMunicipalityTable(nin)) {
    const place = await placeFromTable(nin);
    if (place !== '') return place;
  }
  return placeFromCard(additional);
}

function storedTemplate(key) {
  return templateOrDefault(key, localStorage.getItem(key));
}

// A composition that a later one overtook while it waited for the table stops there and
// resolves to false, so that its caller does not act as if its record were shown.
let compositionCounter = 0;

async function renderResults(rootData, extraOverride) {
  const composition = ++compositionCounter;
  ui.emptyState.style.display = 'none';
  ui.resultsView.style.display = 'block';

  const holder = holderOf(rootData, new Date().getFullYear());
  currentNin = holder.nin;
  currentDocNum = holder.docNum;
  const extra = extraOverride ?? getExtraData(holder.histKey);

  ui.personSubtitle.textContent = holder.fullNameDisplay;
  ui.ageBadge.className = holder.badge.className;
  ui.ageBadge.textContent = holder.badge.text;
  ui.civilStatusBadge.textContent = holder.civilStatus;
  ui.civilStatusBadge.style.display = holder.civilStatus !== '' ? 'inline-block' : 'none';

  const placeOfBirth = await fetchPlaceFromDb(holder.nin, holder.sections.additional);
  if (composition !== compositionCounter) return false;

  const replacements = placeholderReplacements(holder, extra, placeOfBirth);
  ui.p1.value = replacePlaceholders(storedTemplate('p1_tpl'), replacements);
  ui.p2.value = replacePlaceholders(storedTemplate('p2_tpl'), replacements);
  ui.p3.value = replacePlaceholders(storedTemplate('p3_tpl'), replacements);

  ui.imgFace.src = imageSource(holder.sections.images, FACE_IMAGES);
  ui.imgSignature.src = imageSource(holder.sections.images, SIGNATURE_IMAGES);

  ui.mrzData.textContent = mrzLine(holder);

  checkBlacklist(`${holder.nomeAr} ${holder.prenomeAr}`, holder.latinName);
  return true;
}
