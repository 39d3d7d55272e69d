/*
 * Turns PEM text into DER byte strings, so that certificates can be compared, searched and put in
 * sets as plain strings. der_certificates does the parsing, der_certificates_in gathers its
 * results over a folder, and subject_of goes back from the bytes to a readable name.
 */
#include "pem_certificates.hpp"

#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "test_support.hpp"

namespace zeko::net::test {
namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Free {
  void operator()(X509* cert) const { X509_free(cert); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

std::string der_of(const X509& cert) {
  unsigned char* bytes = nullptr;
  // Given a null pointer, i2d_X509 allocates the buffer itself and stores its address in bytes,
  // hence the OPENSSL_free after the copy.
  const int size = i2d_X509(&cert, &bytes);
  if (size <= 0) throw std::runtime_error("a certificate cannot be encoded");
  std::string der(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
  OPENSSL_free(bytes);
  return der;
}

}  // namespace

std::vector<std::string> der_certificates(std::string_view pem) {
  // The BIO reads the caller's memory without copying it, so pem must stay valid until the loop is
  // done.
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) throw std::runtime_error("out of memory");
  std::vector<std::string> found;
  // The check after the loop looks at this thread's error queue, where an older error would pass
  // for damage in this text.
  ERR_clear_error();
  while (X509Ptr cert{PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)}) found.push_back(der_of(*cert));
  // The loop ends at the end of the text, which OpenSSL reports as "no start line"; anything else is damage.
  const unsigned long error = ERR_peek_last_error();
  if (error != 0 && ERR_GET_REASON(error) != PEM_R_NO_START_LINE) {
    throw std::runtime_error("unreadable PEM text: " + std::string(ERR_reason_error_string(error)));
  }
  ERR_clear_error();
  return found;
}

std::set<std::string> der_certificates_in(const std::filesystem::path& folder) {
  std::set<std::string> all;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".crt") continue;
    for (auto& der : der_certificates(read_text(entry.path()))) all.insert(std::move(der));
  }
  return all;
}

std::string subject_of(const std::string& der) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
  // d2i_X509 moves the pointer it is given past what it read, so it gets the local one.
  X509Ptr cert{d2i_X509(nullptr, &bytes, static_cast<long>(der.size()))};
  if (!cert) return "(unreadable certificate)";
  char line[512];
  X509_NAME_oneline(X509_get_subject_name(cert.get()), line, sizeof line);
  return line;
}

}  // namespace zeko::net::test
