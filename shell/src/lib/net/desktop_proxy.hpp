#pragma once
#include <optional>
#include <string>

namespace zeko::net {
// The desktop's proxy for a URL through GIO's default proxy resolver; nullopt for a direct
// connection or when no proxy it names is one the client can use. May block (PAC scripts).
std::optional<std::string> desktop_proxy_for(const std::string& url);
}
