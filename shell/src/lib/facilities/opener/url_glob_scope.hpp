#pragma once
// The opener's URL scope: the "url" members of a call's scope values, read as glob patterns
// over the whole URL text (acl/glob.hpp).

#include <string_view>

#include "base/invocation.hpp"

namespace zeko::facilities {

// Whether the URL may be opened: no denied pattern matches it and some allowed one does. A
// pattern is matched against the whole URL text, letter case significant, "*" standing for any
// run of characters, "/" included. Values without a text "url" member are passed over.
bool url_in_glob_scope(std::string_view url, const Invocation& call);

}  // namespace zeko::facilities
