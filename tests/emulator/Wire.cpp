/*
 * Moves bytes, plists and TLS state between the emulator's servers and their clients. A framed
 * read takes a 4-byte length and then the body through Channel::readExact, and parsePlist turns
 * the body into an owned tree; a framed write goes the other way through toXml and
 * Channel::writeAll. Channel picks SSL or plain socket calls by whether m_ssl is set, so callers
 * use the same methods before, during and after TLS. Handshakes share one lazily built server
 * context, while the caller's peer check travels with the individual SSL object.
 */
#include "tests/emulator/Wire.h"

#include "tests/emulator/PhoneEmulator.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>

namespace emulator::detail {

namespace {

// Bounds the length a peer may announce before the body buffer is allocated; the 32-bit header
// could otherwise ask for almost 4 GiB.
constexpr uint32_t MaxPlistSize = 16 * 1024 * 1024;

struct SslCtxDeleter {
    void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};

// One server context for every phone: they all present the same device certificate.
SSL_CTX* serverContext()
{
    // Built on first use and kept until exit. If the lambda returns early, the once_flag is still
    // spent: ctx stays null for the rest of the process and startTls() returns false each time.
    static std::unique_ptr<SSL_CTX, SslCtxDeleter> ctx;
    static std::once_flag once;
    std::call_once(once, [] {
        const PairingKeys& keys = pairingKeys();
        std::unique_ptr<SSL_CTX, SslCtxDeleter> made(SSL_CTX_new(TLS_server_method()));
        if (!made) {
            return;
        }
        BIO* certBio = BIO_new_mem_buf(keys.deviceCertificate.data(), static_cast<int>(keys.deviceCertificate.size()));
        X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
        BIO_free(certBio);
        BIO* keyBio = BIO_new_mem_buf(keys.devicePrivateKey.data(), static_cast<int>(keys.devicePrivateKey.size()));
        EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
        BIO_free(keyBio);
        // The context takes its own references to both objects, so they are freed below whatever
        // the outcome. The certificate goes in first because OpenSSL then checks the key against
        // it and reports a mismatch here rather than during a handshake.
        const bool ok = cert && key && SSL_CTX_use_certificate(made.get(), cert) == 1 &&
                        SSL_CTX_use_PrivateKey(made.get(), key) == 1;
        X509_free(cert);
        EVP_PKEY_free(key);
        if (!ok) {
            return;
        }
        // No session tickets: the stream goes back to plain bytes after StopSession.
        SSL_CTX_set_num_tickets(made.get(), 0);
        SSL_CTX_set_security_level(made.get(), 0);
        SSL_CTX_set_max_proto_version(made.get(), TLS1_2_VERSION);
        // With no cached sessions to resume, a new connection goes through the full handshake,
        // which is where verifyPeer runs.
        SSL_CTX_set_session_cache_mode(made.get(), SSL_SESS_CACHE_OFF);
        // Published only once fully configured; the early returns above leave ctx null and let
        // `made` free the partial context.
        ctx = std::move(made);
    });
    return ctx.get();
}

// Slot number under which an SSL object carries its peer check. OpenSSL hands out indexes for the
// whole process, so it is requested once and shared by startTls(), which fills the slot, and
// verifyPeer(), which reads it.
int peerCheckIndex()
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// The chain's own verdict is set aside (the host's certificates are self-made); the phone's check decides.
int verifyPeer(int, X509_STORE_CTX* store)
{
    // Depth 0 is the peer's own certificate. Issuers further up are waved through, because
    // returning 0 for one of them would end the handshake before the peer's certificate is looked
    // at.
    if (X509_STORE_CTX_get_error_depth(store) != 0) {
        return 1;
    }
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* check =
        ssl ? static_cast<const std::function<bool(X509*)>*>(SSL_get_ex_data(ssl, peerCheckIndex())) : nullptr;
    // OpenSSL may call this more than once at depth 0, once per chain error it finds, so the check
    // must give the same answer each time. Without a check in the slot the peer is refused.
    return check && (*check)(X509_STORE_CTX_get_current_cert(store)) ? 1 : 0;
}

struct X509Deleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Certificate = std::unique_ptr<X509, X509Deleter>;

// Returns null when the text holds no readable certificate. The BIO only reads from `pem` in
// place, so the string has to stay alive until the parse is done.
Certificate certificateFrom(const std::string& pem)
{
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    Certificate cert(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
    return cert;
}

} // namespace

// Requires both an exact match with one of the two known certificates and a good signature by the
// root. X509_verify looks at the signature alone, not at dates or names. An unreadable host PEM
// just leaves the root as the single possible match, while an unreadable root refuses everything.
bool isHostCertificate(X509* presented, const std::string& rootPem, const std::string& hostPem)
{
    const Certificate root = certificateFrom(rootPem);
    const Certificate host = certificateFrom(hostPem);
    if (!presented || !root) {
        return false;
    }
    const bool known = X509_cmp(presented, root.get()) == 0 || (host && X509_cmp(presented, host.get()) == 0);
    // Borrowed from `root`, so it isn't freed here.
    EVP_PKEY* rootKey = X509_get0_pubkey(root.get());
    const bool signedByRoot = rootKey && X509_verify(presented, rootKey) == 1;
    // Failed parses and signature checks leave entries in this thread's OpenSSL error queue, and a
    // later SSL_get_error() would take them for errors of the connection.
    ERR_clear_error();
    return known && signedByRoot;
}

Plist parsePlist(const std::string& bytes)
{
    plist_t plist = nullptr;
    // Binary plists start with these eight bytes; other input, shorter input included, goes to the
    // XML parser. A failed parse leaves `plist` null and so gives an empty Plist.
    if (bytes.size() >= 8 && bytes.compare(0, 8, "bplist00") == 0) {
        plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &plist);
    } else {
        plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &plist);
    }
    return Plist(plist);
}

std::string toXml(plist_t plist)
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(plist, &xml, &length);
    std::string out = xml ? std::string(xml, length) : std::string();
    // libplist allocates the text with malloc, so it is copied into the string and released with
    // free(), which accepts null as well.
    free(xml);
    return out;
}

// The node still belongs to `dict`; only the value copied out of it is freed here. The type is
// checked first because the libplist getters expect a node of their own kind.
std::string stringItem(plist_t dict, const char* key)
{
    plist_t node = dict ? plist_dict_get_item(dict, key) : nullptr;
    if (!node || plist_get_node_type(node) != PLIST_STRING) {
        return {};
    }
    char* value = nullptr;
    plist_get_string_val(node, &value);
    std::string out = value ? value : "";
    free(value);
    return out;
}

uint64_t uintItem(plist_t dict, const char* key, uint64_t fallback)
{
    plist_t node = dict ? plist_dict_get_item(dict, key) : nullptr;
    if (!node || plist_get_node_type(node) != PLIST_UINT) {
        return fallback;
    }
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return value;
}

std::string dataItem(plist_t dict, const char* key)
{
    plist_t node = dict ? plist_dict_get_item(dict, key) : nullptr;
    if (!node || plist_get_node_type(node) != PLIST_DATA) {
        return {};
    }
    char* bytes = nullptr;
    uint64_t length = 0;
    plist_get_data_val(node, &bytes, &length);
    // Built with the explicit length, since data may contain zero bytes that would cut a C string
    // short.
    std::string out = bytes ? std::string(bytes, length) : std::string();
    free(bytes);
    return out;
}

Channel::Channel(int fd) : m_fd(fd)
{
}

Channel::~Channel()
{
    // Ends TLS without a close_notify; stopTls() is the orderly way. The descriptor stays open,
    // because SSL_set_fd() attaches it without passing on ownership.
    SSL_free(m_ssl);
}

// Loops because one receive may deliver only part of what was asked. The fd must be blocking: a
// "try again" result counts as failure here. After false, some bytes may already have been taken
// from the stream, so the caller can't retry the same read.
bool Channel::readExact(void* buffer, size_t size)
{
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < size) {
        const size_t want = size - done;
        if (m_ssl) {
            // SSL_read takes an int, so a request is capped at 1 GiB and the loop fetches the
            // rest.
            const int got = SSL_read(m_ssl, out + done, static_cast<int>(want > 1 << 30 ? 1 << 30 : want));
            if (got <= 0) {
                return false;
            }
            done += static_cast<size_t>(got);
            continue;
        }
        const ssize_t got = recv(m_fd, out + done, want, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

bool Channel::waitForData(std::chrono::milliseconds timeout)
{
    // TLS decrypts whole records. If a record held 100 bytes and the caller read 4, the other 96
    // sit inside the SSL object, where poll() can't see them.
    if (m_ssl && SSL_pending(m_ssl) > 0) {
        return true;
    }
    pollfd fd{m_fd, POLLIN, 0};
    while (true) {
        const int ready = ::poll(&fd, 1, static_cast<int>(timeout.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the timeout ran out. A hang-up or socket error also counts as ready, and the
        // read that follows reports it.
        return ready != 0;
    }
}

bool Channel::writeAll(const void* buffer, size_t size)
{
    const auto* in = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < size) {
        const size_t want = size - done;
        if (m_ssl) {
            const int put = SSL_write(m_ssl, in + done, static_cast<int>(want > 1 << 30 ? 1 << 30 : want));
            if (put <= 0) {
                return false;
            }
            done += static_cast<size_t>(put);
            continue;
        }
        // MSG_NOSIGNAL turns a write to a vanished peer into an error return. SSL_write above goes
        // through OpenSSL's own socket calls without that flag, which is why threads using TLS
        // need holdSigpipeOnThisThread().
        const ssize_t put = send(m_fd, in + done, want, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

bool Channel::startTls(const std::function<bool(X509*)>& acceptPeer)
{
    SSL_CTX* ctx = serverContext();
    // A second call while TLS is active is refused and leaves the running session alone.
    if (!ctx || m_ssl) {
        return false;
    }
    m_ssl = SSL_new(ctx);
    SSL_set_fd(m_ssl, m_fd);
    // Only a pointer to the caller's function is stored. It is needed while SSL_accept() runs and
    // is cleared right after, so the SSL object never keeps a pointer to a function that is gone.
    SSL_set_ex_data(m_ssl, peerCheckIndex(), const_cast<std::function<bool(X509*)>*>(&acceptPeer));
    SSL_set_verify(m_ssl, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, verifyPeer);
    const bool accepted = SSL_accept(m_ssl) == 1;
    SSL_set_ex_data(m_ssl, peerCheckIndex(), nullptr);
    if (accepted) {
        return true;
    }
    ERR_clear_error();
    SSL_free(m_ssl);
    // Back to null so that tlsActive() is false. The handshake bytes already read are gone, so the
    // stream can't simply carry on as plain data.
    m_ssl = nullptr;
    return false;
}

bool Channel::stopTls()
{
    if (!m_ssl) {
        return true;
    }
    // Our close_notify first, then wait for the peer's, so a client doing a two-way shutdown never waits.
    int state = SSL_shutdown(m_ssl);
    // 0 means our close_notify went out but the peer's hasn't come yet; 1 means both have passed.
    // Application data still on its way is read and dropped until the peer's notice or an error
    // ends the loop.
    if (state == 0) {
        char scratch[256];
        while (SSL_read(m_ssl, scratch, sizeof scratch) > 0) {
        }
        state =
            SSL_get_error(m_ssl, 0) == SSL_ERROR_ZERO_RETURN || (SSL_get_shutdown(m_ssl) & SSL_RECEIVED_SHUTDOWN) != 0
                ? 1
                : -1;
    }
    ERR_clear_error();
    SSL_free(m_ssl);
    m_ssl = nullptr;
    return state == 1;
}

// Null covers each failure alike: a closed connection, a bad length or an unparsable body. After a
// refused length the body is still unread, so the stream is no longer at a frame boundary.
Plist readFramedPlist(Channel& channel)
{
    unsigned char header[4];
    if (!channel.readExact(header, sizeof header)) {
        return nullptr;
    }
    // Header bytes 00 00 01 2C give 256 + 44 = 300. Widening before the shift matters: a first
    // byte of 0x80 or more shifted by 24 would overflow a signed int.
    const uint32_t length =
        (uint32_t(header[0]) << 24) | (uint32_t(header[1]) << 16) | (uint32_t(header[2]) << 8) | uint32_t(header[3]);
    if (length == 0 || length > MaxPlistSize) {
        return nullptr;
    }
    std::string body(length, '\0');
    if (!channel.readExact(body.data(), body.size())) {
        return nullptr;
    }
    return parsePlist(body);
}

// Sends XML whatever form the tree came from. Header and body leave in one write, so a small reply
// isn't split into a separate 4-byte packet.
bool writeFramedPlist(Channel& channel, plist_t plist)
{
    const std::string xml = toXml(plist);
    const auto length = static_cast<uint32_t>(xml.size());
    std::string frame;
    frame.reserve(4 + xml.size());
    frame.push_back(static_cast<char>(length >> 24));
    frame.push_back(static_cast<char>(length >> 16));
    frame.push_back(static_cast<char>(length >> 8));
    frame.push_back(static_cast<char>(length));
    frame += xml;
    return channel.writeAll(frame);
}

// The mask belongs to the calling thread and is inherited by threads it starts later; threads
// already running are unaffected.
void holdSigpipeOnThisThread()
{
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

// Assembled byte by byte, so `p` needs no alignment and the host's byte order doesn't matter: 78
// 56 34 12 reads as 0x12345678. Four bytes must be readable at `p`.
uint32_t readLe32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint64_t readLe64(const unsigned char* p)
{
    return uint64_t(readLe32(p)) | (uint64_t(readLe32(p + 4)) << 32);
}

void putLe32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
}

// Low half first, which together with putLe32 puts all eight bytes in the order readLe64 expects.
void putLe64(std::string& out, uint64_t value)
{
    putLe32(out, static_cast<uint32_t>(value));
    putLe32(out, static_cast<uint32_t>(value >> 32));
}

} // namespace emulator::detail
