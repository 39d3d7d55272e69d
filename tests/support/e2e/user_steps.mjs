// Steps of the user's road that several tests take on the way to what they test.
import { until } from './window_driver.mjs';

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
// user reaches them: by scrolling the dialog to its end with the wheel. With `colours` (the ends
// of the button's gradient) the press waits until the button shows itself enabled.
export async function pressInSettings(desk, layout, button, colours = null) {
  await desk.scrollToEnd(layout.settings.dialog, 'down');
  if (colours) await desk.pressWhenReady(layout.settingsScrolled[button], colours);
  else await desk.click(layout.settingsScrolled[button]);
}

export async function openSettings(desk, layout) {
  await desk.openDialog(layout.desk['btn-settings']);
}

export async function closeSettings(desk, layout) {
  await desk.scrollToEnd(layout.settings.dialog, 'up');
  await desk.click(layout.settings['close-settings']);
  await desk.settle();
}
