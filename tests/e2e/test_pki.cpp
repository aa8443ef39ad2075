#include "tests/e2e/test_pki.h"

#include <unistd.h>

#include <vector>

#include "tests/support/process.h"

namespace e2e {
namespace {

const char kOpenssl[] = "/usr/bin/openssl";

// Small EC keys keep each certificate well under a second to make.
const std::vector<std::string> kNewKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                          "-nodes"};

errors::Error Openssl(const std::vector<std::string>& args) {
  if (access(kOpenssl, X_OK) != 0) return errors::New(std::string(kOpenssl) + " is not installed");
  testsupport::ProcessOptions o;
  o.Program = kOpenssl;
  o.Args = {"openssl"};
  o.Args.insert(o.Args.end(), args.begin(), args.end());
  testsupport::ProcessResult r = testsupport::RunProcess(o);
  if (r.ExitStatus == 0) return {};
  return errors::New("openssl " + args.front() + " failed (" + r.Failure + "): " + r.Stderr);
}

// "openssl req -x509": a new key and a certificate for it, self-signed or, with
// signer given, signed by that CA, carrying the given X.509 v3 extensions.
errors::Error NewCertificate(const std::string& certPath, const std::string& keyPath, const std::string& name,
                             const CertificateAuthority* signer, const std::vector<std::string>& extensions) {
  std::vector<std::string> args = {"req", "-x509"};
  if (signer != nullptr) args.insert(args.end(), {"-CA", signer->CertPath, "-CAkey", signer->KeyPath});
  args.insert(args.end(), kNewKey.begin(), kNewKey.end());
  args.insert(args.end(), {"-keyout", keyPath, "-out", certPath, "-days", "2", "-subj", "/CN=" + name});
  for (const std::string& ext : extensions) args.insert(args.end(), {"-addext", ext});
  return Openssl(args);
}

}  // namespace

std::pair<CertificateAuthority, errors::Error> NewCertificateAuthority(const std::string& dir,
                                                                       const std::string& name) {
  CertificateAuthority ca{dir + "/" + name + ".pem", dir + "/" + name + ".key"};
  errors::Error err =
      NewCertificate(ca.CertPath, ca.KeyPath, name, nullptr,
                     {"basicConstraints=critical,CA:TRUE", "keyUsage=critical,keyCertSign,cRLSign"});
  return {ca, err};
}

std::pair<ServerCertificate, errors::Error> NewServerCertificate(const CertificateAuthority& ca,
                                                                 const std::string& dir,
                                                                 const std::string& name,
                                                                 const std::string& subjectAltName) {
  ServerCertificate cert{dir + "/" + name + ".pem", dir + "/" + name + ".key"};
  // Clients check the host against subjectAltName only; the common name is ignored.
  errors::Error err = NewCertificate(cert.CertPath, cert.KeyPath, name, &ca,
                                     {"subjectAltName=" + subjectAltName,
                                      "basicConstraints=critical,CA:FALSE", "extendedKeyUsage=serverAuth"});
  return {cert, err};
}

}  // namespace e2e
