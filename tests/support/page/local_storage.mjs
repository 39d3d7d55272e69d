// The page origin's local storage in the page under test: what it holds, and filling it up.

export async function storageOf(page) {
  return page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));
}

export async function historyOf(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('history_scans') ?? '[]'));
}

export async function extrasOf(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('history_extras') ?? '{}'));
}

// Fills the origin's storage to the last character with a filler key.
export async function fillStorage(page) {
  return page.evaluate(() => {
    let low = 0;
    let high = 16 * 1024 * 1024;
    while (low < high) {
      const mid = Math.ceil((low + high) / 2);
      try {
        localStorage.setItem('filler', 'x'.repeat(mid));
        low = mid;
      } catch {
        high = mid - 1;
      }
    }
    localStorage.setItem('filler', 'x'.repeat(low));
    return low;
  });
}

// The message the page's store gives for `action` (run in the page), or null when it succeeds.
export async function storeFailure(page, action) {
  return page.evaluate((source) => {
    try {
      (0, eval)(source)();
    } catch (err) {
      return err.message;
    }
    return null;
  }, action.toString());
}
