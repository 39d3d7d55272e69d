// Placeholder until the internal scheme is built.
#include "scheme/embedded_scheme.hpp"
namespace zeko::scheme {
EmbeddedScheme::EmbeddedScheme(assets::EmbeddedAssets assets, std::string origin)
    : assets_(assets), origin_(std::move(origin)) {}
SchemeAnswer EmbeddedScheme::serve(const SchemeRequest&) const { return {500, {}, {}}; }
}
