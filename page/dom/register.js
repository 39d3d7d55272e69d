// The person register: its stored list, the register dialog and the edit dialog.

const EDIT_FIELDS = [
  ['father', 'edit-father'],
  ['mother', 'edit-mother'],
  ['birthplace', 'edit-birthplace'],
  ['address', 'edit-address'],
  ['job', 'edit-job'],
  ['nationality', 'edit-nationality'],
];

function readHistory() {
  return parseHistory(localStorage.getItem(HISTORY_KEY));
}

function isQuotaExceeded(err) {
  return err instanceof DOMException && (err.name === 'QuotaExceededError' || err.code === 22);
}

// Entries hold whole records with their images, so the list can outgrow the origin's storage.
// Refusing the write would then lose every later read: give up the oldest entries instead,
// never the one just read.
function storeHistory(list, keptKey) {
  const entries = list.map((entry) => JSON.stringify(entry));
  let dropped = 0;
  for (;;) {
    try {
      localStorage.setItem(HISTORY_KEY, `[${entries.join(',')}]`);
      break;
    } catch (err) {
      const oldest = oldestDroppable(list, keptKey);
      if (!isQuotaExceeded(err) || oldest < 0) throw err;
      list.splice(oldest, 1);
      entries.splice(oldest, 1);
      dropped += 1;
    }
  }
  if (dropped > 0) {
    console.warn(`History storage full: dropped the ${dropped} oldest entries to keep the new one`);
    showStatus(`امتلأت مساحة التخزين، فتم حذف أقدم السجلات من قائمة الأشخاص لحفظ السجل الجديد (عدد السجلات المحذوفة: ${dropped})`, 'info');
  }
}

function saveToHistory(record) {
  try {
    const list = readHistory();
    const entry = historyEntryOf(record, new Date().toLocaleString('ar-DZ'));
    storeHistory(putEntry(list, entry), entry.key);
  } catch (err) {
    console.error('Error saving history', err);
  }
}

function readExtras() {
  return parseExtras(localStorage.getItem(EXTRAS_KEY));
}

function getExtraData(key) {
  try {
    return storedDetails(readExtras(), key);
  } catch {
    return {};
  }
}

// Throws when the details cannot be stored (damaged "history_extras", a refused write).
function setExtraData(key, members) {
  try {
    localStorage.setItem(EXTRAS_KEY, JSON.stringify(withDetails(readExtras(), key, members)));
  } catch (err) {
    console.error(err);
    throw err;
  }
}

function actionButton(classes, tooltip, icon) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = classes;
  button.title = tooltip;
  button.append(iconElement(icon));
  return button;
}

async function reopenEntry(entry) {
  try {
    const { nin, docNum } = personOf(entry.data);
    currentRootData = entry.data;
    currentNin = nin;
    currentDocNum = docNum;
    // Overtaken by a later composition, the reopen leaves the dialog to that one.
    if (await renderResults(entry.data)) hideModal(ui.historyModal);
  } catch (err) {
    console.error(err);
  }
}

function deleteEntry(entry) {
  if (!window.confirm(`هل تريد حذف سجل "${entry.name}" نهائياً؟`)) return;
  localStorage.setItem(HISTORY_KEY, JSON.stringify(withoutEntry(readHistory(), entry.key)));
  renderHistory();
}

function historyRow(entry) {
  const name = document.createElement('div');
  name.className = 'history-item-name';
  name.textContent = entry.name;
  const details = document.createElement('div');
  details.className = 'history-item-details';
  details.textContent = historyDetails(entry);
  const info = document.createElement('div');
  info.className = 'history-item-info';
  info.append(name, details);
  info.addEventListener('click', () => reopenEntry(entry));

  const edit = actionButton('btn btn-sm btn-info btn-edit-person', 'تعديل', 'fa fa-edit');
  edit.addEventListener('click', (event) => {
    event.stopPropagation();
    openEditModal(entry.key);
  });
  const remove = actionButton('btn btn-sm btn-danger btn-delete-person', 'حذف', 'fa fa-trash');
  remove.addEventListener('click', (event) => {
    event.stopPropagation();
    deleteEntry(entry);
  });
  const actions = document.createElement('div');
  actions.className = 'history-item-actions';
  actions.append(edit, remove);

  const row = document.createElement('div');
  row.className = 'history-item';
  row.append(info, actions);
  return row;
}

// Throws on an unreadable list, so the register button leaves the dialog closed.
function renderHistory() {
  const list = readHistory();
  const area = document.getElementById('history-list');
  if (list.length === 0) {
    const empty = document.createElement('p');
    empty.className = 'history-empty';
    empty.textContent = 'لا يوجد سجل محلي بعد.';
    area.replaceChildren(empty);
    return;
  }
  area.replaceChildren(...list.map(historyRow));
}

function openEditModal(key) {
  const details = getExtraData(key);
  document.getElementById('edit-key').value = key;
  for (const [member, fieldId] of EDIT_FIELDS) {
    document.getElementById(fieldId).value = editFieldValue(details, member);
  }
  showModal(ui.editModal);
}

function saveEditedPerson() {
  const key = document.getElementById('edit-key').value;
  const details = Object.fromEntries(
    EDIT_FIELDS.map(([member, fieldId]) => [member, document.getElementById(fieldId).value.trim()]));
  try {
    setExtraData(key, details);
  } catch (err) {
    // Details that are not kept must not look kept: the dialog stays open with what was typed.
    showStatus(`تعذّر حفظ التعديلات: ${failureText(err)}`, 'error');
    return;
  }
  hideModal(ui.editModal);
  if (currentRootData && key === `${currentNin}_${currentDocNum}`) {
    // Not awaited: the message shows at once, and a failed recomposition only reaches the console.
    renderResults(currentRootData, details).catch((err) => console.error(err));
  }
  showStatus('تم حفظ التعديلات بنجاح', 'success');
}
