/*
 * Generates the RSA keys and X.509 certificates of a pairing and builds the pair record plist from
 * them. In each set a self-signed root signs a host and a device certificate, and everything is
 * turned into PEM strings before the OpenSSL objects are freed. pairingKeys keeps the sets as
 * function-local statics and hands out references that stay valid until the process exits.
 * pairRecordPlist joins the chosen set's host and root parts with the default set's device
 * certificate.
 */
#include "tests/emulator/PhoneEmulator.h"
#include "tests/emulator/Wire.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/encoder.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace emulator {

namespace {

// These deleters let unique_ptr free OpenSSL objects on every way out, including the throws below.
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Cert = std::unique_ptr<X509, CertDeleter>;

// In seconds, without leap days: 3650 days of 86400 seconds make 315360000.
constexpr long TenYears = 10L * 365 * 24 * 3600;

std::string bioText(BIO* bio)
{
    // Points into the BIO's own buffer, so the text must be copied before the BIO is freed.
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(length));
}

std::string certificatePem(X509* cert)
{
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), cert);
    return bioText(bio.get());
}

// PKCS#1 ("RSA PRIVATE KEY"), the form pair records from real hosts carry.
std::string privateKeyPem(EVP_PKEY* key)
{
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    // No cipher and no passphrase, so the key is written unencrypted.
    PEM_write_bio_PrivateKey_traditional(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    return bioText(bio.get());
}

// "type-specific" selects PKCS#1 instead of the generic public key form. A failed encoding returns
// an empty string, not an exception.
std::string publicKeyPkcs1Pem(EVP_PKEY* key)
{
    OSSL_ENCODER_CTX* ctx = OSSL_ENCODER_CTX_new_for_pkey(key, EVP_PKEY_PUBLIC_KEY, "PEM", "type-specific", nullptr);
    // Must start as null: that makes the encoder allocate the buffer, which is then freed here.
    unsigned char* data = nullptr;
    size_t length = 0;
    const bool ok = ctx && OSSL_ENCODER_to_data(ctx, &data, &length) == 1;
    OSSL_ENCODER_CTX_free(ctx);
    std::string out = ok ? std::string(reinterpret_cast<char*>(data), length) : std::string();
    OPENSSL_free(data);
    return out;
}

Key makeKey()
{
    Key key(EVP_RSA_gen(2048));
    if (!key) {
        throw std::runtime_error("RSA key generation failed");
    }
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context gives the extension code the certificate it works on; "hash" reads the public
    // key from it, so the key must be set before this is called.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext) {
        X509_add_ext(cert, ext, -1);
        // X509_add_ext stored a copy, so this one is still ours to free.
        X509_EXTENSION_free(ext);
    }
}

// Certificates shaped like the ones a pairing host makes: no subject names, root as CA, leaves signed by it.
Cert makeCertificate(EVP_PKEY* subjectKey, X509* issuer, EVP_PKEY* issuerKey, long serial, const EVP_MD* digest)
{
    Cert cert(X509_new());
    // Versions count from zero: 2 means X.509 v3, which extensions need.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), TenYears);
    X509_set_pubkey(cert.get(), subjectKey);
    // With no issuer the certificate signs itself, and the caller must pass its own key as
    // issuerKey, as makePairingKeys does for the root.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (!issuer) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    }
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    // Comes last because the signature covers all the fields and extensions set above. Zero means
    // failure; otherwise the result is the signature's size.
    if (X509_sign(cert.get(), issuerKey, digest) == 0) {
        throw std::runtime_error("certificate signing failed");
    }
    return cert;
}

std::string randomUuid()
{
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof bytes);
    // Marks a random (version 4) UUID: the high half of byte 6 becomes 4 and the top bits of byte
    // 8 become 10. For example, B7 turns into 47 and F1 into B1.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 hyphens and the terminating null.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// The digest changes only the signatures; the three keys are new on each call, so two sets never
// share certificates even with the same digest.
PairingKeys makePairingKeys(const EVP_MD* digest)
{
    Key rootKey = makeKey();
    Key hostKey = makeKey();
    Key deviceKey = makeKey();
    Cert root = makeCertificate(rootKey.get(), nullptr, rootKey.get(), 0, digest);
    Cert host = makeCertificate(hostKey.get(), root.get(), rootKey.get(), 0, digest);
    Cert device = makeCertificate(deviceKey.get(), root.get(), rootKey.get(), 0, digest);

    PairingKeys keys;
    keys.rootCertificate = certificatePem(root.get());
    keys.rootPrivateKey = privateKeyPem(rootKey.get());
    keys.hostCertificate = certificatePem(host.get());
    keys.hostPrivateKey = privateKeyPem(hostKey.get());
    keys.deviceCertificate = certificatePem(device.get());
    keys.devicePrivateKey = privateKeyPem(deviceKey.get());
    keys.devicePublicKey = publicKeyPkcs1Pem(deviceKey.get());
    keys.hostId = randomUuid();
    keys.systemBuid = randomUuid();
    return keys;
}

// Stores the PEM text as a plist data node, not as a string node.
void setData(plist_t dict, const char* key, const std::string& bytes)
{
    plist_dict_set_item(dict, key, plist_new_data(bytes.data(), bytes.size()));
}

} // namespace

// Every set names the same host and phone; only the certificates and keys differ. Made on first use.
const PairingKeys& pairingKeys(HostRecord record)
{
    // Initialised once even when threads arrive together. If generation throws, the next call
    // tries again.
    static const PairingKeys ours = makePairingKeys(EVP_sha256());
    // Takes the set by value and overwrites its IDs, so a lookup by HostID gives the same result
    // for each record and only the certificates tell them apart.
    auto sameIds = [](PairingKeys keys) {
        keys.hostId = ours.hostId;
        keys.systemBuid = ours.systemBuid;
        return keys;
    };
    switch (record) {
    case HostRecord::Sha1: {
        // Made only when this case is first reached: a test that stays with the default pays for
        // three RSA keys, not nine.
        static const PairingKeys sha1 = sameIds(makePairingKeys(EVP_sha1()));
        return sha1;
    }
    case HostRecord::Foreign: {
        // Same digest as the default set, but fresh keys, so the phone knows the HostID and not
        // the certificates.
        static const PairingKeys foreign = sameIds(makePairingKeys(EVP_sha256()));
        return foreign;
    }
    case HostRecord::Sha256:
        break;
    }
    return ours;
}

std::string pairRecordPlist(HostRecord which)
{
    const PairingKeys& keys = pairingKeys(which);
    detail::Plist record(plist_new_dict());
    setData(record.get(), "DeviceCertificate", pairingKeys().deviceCertificate); // the one the phone presents
    setData(record.get(), "HostCertificate", keys.hostCertificate);
    setData(record.get(), "HostPrivateKey", keys.hostPrivateKey);
    setData(record.get(), "RootCertificate", keys.rootCertificate);
    setData(record.get(), "RootPrivateKey", keys.rootPrivateKey);
    plist_dict_set_item(record.get(), "HostID", plist_new_string(keys.hostId.c_str()));
    plist_dict_set_item(record.get(), "SystemBUID", plist_new_string(keys.systemBuid.c_str()));
    return detail::toXml(record.get());
}

} // namespace emulator
