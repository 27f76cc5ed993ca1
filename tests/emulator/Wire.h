#pragma once

#include <plist/plist.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

typedef struct ssl_st SSL;
typedef struct x509_st X509;

// Byte-level helpers the emulator's servers share: whole reads and writes on a socket (optionally through TLS),
// plists owned by smart pointers, and the two framings the phone speaks.
namespace emulator::detail {

struct PlistDeleter {
    void operator()(plist_t p) const { plist_free(p); }
};
using Plist = std::unique_ptr<void, PlistDeleter>;

Plist parsePlist(const std::string& bytes); // XML or binary; null when neither
std::string toXml(plist_t plist);
std::string stringItem(plist_t dict, const char* key); // empty when missing or not a string
uint64_t uintItem(plist_t dict, const char* key, uint64_t fallback = 0);
std::string dataItem(plist_t dict, const char* key); // empty when missing or not data

// Whether `presented` is the pair record's root or host certificate and its signature verifies with the root's
// key, whichever digest signed it (SHA-1 or SHA-256).
bool isHostCertificate(X509* presented, const std::string& rootPem, const std::string& hostPem);

// One connection's byte stream. Plain until startTls(); the fd stays owned by the caller.
class Channel
{
public:
    explicit Channel(int fd);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    bool readExact(void* buffer, size_t size);
    // False when nothing arrived (nor the peer closed) within `timeout`.
    bool waitForData(std::chrono::milliseconds timeout);
    bool writeAll(const void* buffer, size_t size);
    bool writeAll(const std::string& bytes) { return writeAll(bytes.data(), bytes.size()); }

    // Server side of a TLS handshake with the phone's certificate. The client must present a certificate that
    // `acceptPeer` takes, or the handshake ends with an alert. At most TLS 1.2, so the client learns of a refusal
    // during its handshake, and at security level 0, so SHA-1 signatures are taken as a phone takes them.
    bool startTls(const std::function<bool(X509*)>& acceptPeer);
    // Answers the peer's close_notify and returns to plain bytes; false when the peer just went away.
    bool stopTls();
    bool tlsActive() const { return m_ssl != nullptr; }

private:
    int m_fd;
    SSL* m_ssl = nullptr;
};

// lockdownd and the services built on it: a 4-byte big-endian length, then a plist.
Plist readFramedPlist(Channel& channel);
bool writeFramedPlist(Channel& channel, plist_t plist);

// Holds SIGPIPE back on the calling thread for its lifetime: a write to a peer that went then fails with EPIPE
// instead of ending the process, without changing what the rest of the process does with the signal.
void holdSigpipeOnThisThread();

uint32_t readLe32(const unsigned char* p);
uint64_t readLe64(const unsigned char* p);
void putLe32(std::string& out, uint32_t value);
void putLe64(std::string& out, uint64_t value);

} // namespace emulator::detail
