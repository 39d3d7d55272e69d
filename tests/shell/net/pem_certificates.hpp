#pragma once
// Certificates of a PEM text, as their DER bytes, for comparing trust lists.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zeko::net::test {

// Every certificate of the text, in order; throws when the text holds anything OpenSSL cannot read.
std::vector<std::string> der_certificates(std::string_view pem);

// The certificates of every *.crt file in the folder.
std::set<std::string> der_certificates_in(const std::filesystem::path& folder);

// The certificate's subject, one line, for messages.
std::string subject_of(const std::string& der);

}  // namespace zeko::net::test
