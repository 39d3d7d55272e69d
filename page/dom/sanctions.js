// The sanctions list: its download, the list dialog and the screening of the person shown.

const UPDATE_OUTCOME_MS = 3000;

function parseSanctionsList(xmlText) {
  const doc = new DOMParser().parseFromString(xmlText, 'application/xml');
  if (doc.getElementsByTagName('parsererror').length > 0) {
    throw new Error('الخادم أعاد بيانات غير صحيحة');
  }
  return Array.from(doc.getElementsByTagName('INDIVIDUAL'), (individual) => sanctionsEntryOf(
    NAME_TAGS.map((tagName) => individual.getElementsByTagName(tagName)[0]?.textContent ?? ''),
    Array.from(individual.getElementsByTagName('ALIAS_NAME'), (alias) => alias.textContent)));
}

// The outcome label's pending restore. A press while it shows restores the normal label first,
// so that label, not the outcome, is what the new download remembers.
let pendingUpdateRestore = null;

function showUpdateOutcome(restore) {
  const timer = setTimeout(() => {
    pendingUpdateRestore = null;
    restore();
  }, UPDATE_OUTCOME_MS);
  pendingUpdateRestore = () => {
    clearTimeout(timer);
    pendingUpdateRestore = null;
    restore();
  };
}

async function updateBlacklist() {
  pendingUpdateRestore?.();
  const button = ui.btnUpdateBlacklist;
  const restore = setBusy(button, 'جاري التحميل...');
  try {
    const response = await shellFetch(SANCTIONS_LIST_URL, { method: 'GET' });
    if (response.status < 200 || response.status > 299) throw new Error(`HTTP ${response.status}`);
    const entries = parseSanctionsList(await response.text());
    localStorage.setItem(SANCTIONS_KEY, JSON.stringify(entries));
    setButtonContent(button, 'fa fa-check', `تم التحديث (${entries.length} شخص)`);
  } catch (err) {
    setButtonContent(button, 'fa fa-times', 'فشل التحميل');
    button.disabled = false;
    showStatus(`فشل تحديث القائمة السوداء: ${failureText(err)}`, 'error');
  }
  showUpdateOutcome(restore);
}

function showBlacklistModal() {
  showModal(ui.blacklistModal);
  ui.blacklistSearch.value = '';
  renderBlacklist();
}

// null when no list was ever downloaded; throws when the stored text is damaged.
function readSanctionsList() {
  return parseStoredSanctions(localStorage.getItem(SANCTIONS_KEY));
}

function textBlock(className, text) {
  const block = document.createElement('div');
  block.className = className;
  block.textContent = text;
  return block;
}

function sanctionsBlock(entry) {
  const block = document.createElement('div');
  block.className = 'blacklist-item';
  block.append(textBlock('blacklist-item-name', entry.fullName));
  if (entry.aliases.length > 0) {
    block.append(textBlock('blacklist-item-aliases', `الأسماء المستعارة: ${entry.aliases.join(', ')}`));
  }
  return block;
}

function renderBlacklist() {
  try {
    const entries = readSanctionsList();
    if (entries === null) {
      ui.blacklistList.replaceChildren(textBlock('blacklist-empty', 'لا توجد بيانات. يرجى تحديث القائمة أولاً.'));
      return;
    }
    const { shown, more } = sanctionsShown(entries, ui.blacklistSearch.value);
    const blocks = shown.map(sanctionsBlock);
    if (more > 0) {
      blocks.push(textBlock('blacklist-more', `... وهناك ${more} آخرين (استخدم البحث)`));
    }
    ui.blacklistList.replaceChildren(...blocks);
  } catch (err) {
    console.error(err);
  }
}

// Only the Latin name is compared: the list is in Latin script.
function checkBlacklist(arabicName, latinName) {
  const warning = document.getElementById('blacklist-warning');
  warning.style.display = 'none';
  try {
    const entries = readSanctionsList();
    if (entries === null) return;
    const match = sanctionsMatch(entries, latinName);
    if (!match) return;
    document.getElementById('blacklist-warning-text').textContent =
      `هذا الشخص قد يكون موجوداً في قائمة الأمم المتحدة للعقوبات! (${match.fullName})`;
    warning.style.display = 'block';
  } catch (err) {
    console.error('Blacklist check error', err);
  }
}
