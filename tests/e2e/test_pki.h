#pragma once

#include <string>
#include <utility>

#include "pkg/errors/errors.h"

// Throwaway certificates made with the openssl program for one test: a private
// certificate authority and server certificates it signs.
namespace e2e {

struct CertificateAuthority {
  std::string CertPath;  // PEM; what a client is told to trust
  std::string KeyPath;
};

struct ServerCertificate {
  std::string CertPath;  // PEM
  std::string KeyPath;   // PEM, unencrypted
};

// A new self-signed CA certificate and key, written as <name>.pem and <name>.key into dir.
std::pair<CertificateAuthority, errors::Error> NewCertificateAuthority(const std::string& dir,
                                                                       const std::string& name);

// A server certificate signed by ca for the names in subjectAltName (as openssl writes
// them: "IP:127.0.0.1,DNS:localhost"), written as <name>.pem and <name>.key into dir.
std::pair<ServerCertificate, errors::Error> NewServerCertificate(const CertificateAuthority& ca,
                                                                 const std::string& dir,
                                                                 const std::string& name,
                                                                 const std::string& subjectAltName);

}  // namespace e2e
