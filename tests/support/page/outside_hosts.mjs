// The outside addresses the page talks to, and a local answer for the sanctions list's host.

export const SANCTIONS_LIST_URL = 'https://scsanctions.un.org/resources/xml/en/consolidated.xml';
export const DEFAULT_API_URL = 'http://notaire.local/api/readbio.php';

// Answers the sanctions list's address from the test (a route for openPage): a text is sent as
// the XML body.
export function sanctionsRoute(reply) {
  return [SANCTIONS_LIST_URL, async (route) => {
    const r = typeof reply === 'function' ? await reply() : reply;
    if (typeof r === 'string') {
      await route.fulfill({ status: 200, contentType: 'application/xml', body: r });
    } else {
      await route.fulfill({ status: r.status ?? 200, contentType: r.contentType ?? 'application/xml', body: r.body ?? '' });
    }
  }];
}
