// Steps of the user's road that several tests take on the way to what they test.
import { sleep, until } from './desk.mjs';

// One key at a time, as a person presses them: the webview moves the focus between presses.
async function pressKeys(desk, keys) {
  for (const key of keys) {
    await desk.key(key);
    await sleep(150);
  }
}

// Types the access data into the form, presses read, and waits until the first paragraph
// names the person (`latinName`); resolves with that paragraph.
export async function readThroughForm(desk, layout, { docNum = '123456789', dob = '15/08/1985', doe = '01/01/2030', latinName = 'BENALI AHMED' } = {}) {
  const side = layout.desk;
  await desk.enter(side['mrz-doc-num'], docNum);
  await desk.enter(side['mrz-dob'], dob);
  await desk.enter(side['mrz-doe'], doe);
  await desk.click(side['btn-read']);
  return until(`the paragraphs of ${latinName}`, async () => {
    const text = await desk.copyFrom(layout.result.p1);
    return text.includes(latinName) ? text : null;
  });
}

// The selectable text of the result area (status line, headings, badges, warning, MRZ), as a
// user would copy it by selecting all beside the heading.
export async function resultText(desk, layout) {
  const heading = layout.result['person-subtitle'];
  return desk.copyFrom({ x: heading.x + heading.width / 2, y: heading.y + heading.height / 2 });
}

// The settings dialog is taller than the window leaves it; its lower buttons are reached as a
// keyboard user reaches them: from the address field, Tab by Tab in the dialog's order.
const SETTINGS_TABS_FROM_ADDRESS = { 'btn-update-blacklist': 4, 'btn-view-blacklist': 5, 'btn-save-settings': 6 };

export async function pressInSettings(desk, layout, button) {
  await desk.copyFrom(layout.settings['setting-api-url']);  // the caret in the address field
  await pressKeys(desk, [...Array(SETTINGS_TABS_FROM_ADDRESS[button]).fill('Tab'), 'Return']);
}

export async function openSettings(desk, layout) {
  await desk.openDialog(layout.desk['btn-settings']);
}

export async function closeSettings(desk, layout) {
  await desk.copyFrom(layout.settings['setting-api-url']);
  await pressKeys(desk, ['shift+Tab', 'Return']);  // the close button stands first in the dialog
  await sleep(300);
}
