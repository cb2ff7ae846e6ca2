/*
 * Encrypts short texts with libsodium's secretbox under a key made from a random per-user key file
 * and the machine id. Protect and Unprotect both get that key from DeriveKey, which reads the file
 * each time and may create it only for Protect. The object keeps just the file names, and the
 * derived key is wiped after use. If the key file or the machine id changes, values stored earlier
 * no longer open.
 */
#include "app/SecretStore.h"

#include <sodium.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/SecretFiles.h"
#include "platform/Files.h"

namespace lanvero {
namespace {

constexpr std::string_view kPrefix = "v1:";
// Hashed into every derived key, so changing this text makes all stored values unopenable.
constexpr std::string_view kKeyLabel = "lanvero secret v1";
constexpr std::size_t kFileKeyBytes = 32;

// sodium_init returns 1 when the library was already initialised, so only a negative result is a
// failure. The static runs it once and remembers the outcome.
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Empty for a bare name or a file directly under "/", which MakePrivateFolders takes as nothing to
// do.
std::string ParentOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

using KeyProblem = SecretStore::KeyProblem;
using KeyStatus = SecretStore::KeyStatus;

KeyStatus Problem(KeyProblem problem, int error = 0) { return KeyStatus{problem, error}; }

// Only a regular file of the user's own is read, never through a link, and only
// such a file is made private (0600) when others may read it.
KeyStatus ReadKeyFile(const std::string& path, unsigned char* key) {
    // The limit equals the key size, so a longer file comes back as TooLarge and only a shorter
    // one reaches the size check below.
    Result<std::string> read = ReadSecretFile(path, kFileKeyBytes, true);
    KeyStatus result;
    switch (ProblemOf(read)) {
        case SecretFileProblem::None:
            if (read->size() == kFileKeyBytes) {
                std::memcpy(key, read->data(), kFileKeyBytes);
            } else {
                result = Problem(KeyProblem::WrongSize);
            }
            // Wipes the string's copy, whatever its size; the copy in `key` is the caller's to
            // wipe.
            sodium_memzero(read->data(), read->size());
            break;
        case SecretFileProblem::Missing:
            result = Problem(KeyProblem::Missing);
            break;
        case SecretFileProblem::Link:
        case SecretFileProblem::NotRegular:
            result = Problem(KeyProblem::NotRegular);
            break;
        case SecretFileProblem::NotOwned:
            result = Problem(KeyProblem::NotOwned);
            break;
        case SecretFileProblem::TooLarge:
        // WrongSize lets DeriveKey replace the file when creating is allowed, so only problems
        // that rule out a usable key may map to it.
        case SecretFileProblem::Empty:
            result = Problem(KeyProblem::WrongSize);
            break;
        case SecretFileProblem::Unreadable:
            result = Problem(KeyProblem::Unreadable, read.error().sysError);
            break;
    }
    return result;
}

// A fresh random key, written to a private file beside it and moved into place. When
// another process got there first, its key wins; `replace` is for a key file of the
// wrong size, which nothing could open anyway.
KeyStatus CreateKeyFile(const std::string& path, unsigned char* key, bool replace) {
    MakePrivateFolders(ParentOf(path));
    // `key` is filled before the write, so on success it already holds what the file holds. If the
    // file turns out to exist, ReadKeyFile overwrites it with the stored key.
    randombytes_buf(key, kFileKeyBytes);
    ReplaceRules rules;
    rules.mode = NewFileMode::Private;
    rules.onlyWhenMissing = !replace;
    const Result<void> written = WriteFileWhole(
        path, std::string_view(reinterpret_cast<const char*>(key), kFileKeyBytes), rules);
    if (written) return {};
    if (written.error().Is(FileProblem::Exists)) return ReadKeyFile(path, key);
    return Problem(KeyProblem::CannotCreate, written.error().sysError);
}

// A file that does not open or has a blank first line is passed over for the next. Surrounding
// white space is cut so that it cannot change the derived key.
std::string ReadMachineId(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        std::ifstream in(file);
        if (!in) continue;
        std::string id;
        std::getline(in, id);
        std::size_t first = id.find_first_not_of(" \t\r\n");
        std::size_t last = id.find_last_not_of(" \t\r\n");
        if (first == std::string::npos) continue;
        return id.substr(first, last - first + 1);
    }
    return {};
}

}  // namespace

std::string UserConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

SecretStore::SecretStore(std::string keyFile, std::vector<std::string> machineIdFiles)
    : keyFile_(std::move(keyFile)), machineIdFiles_(std::move(machineIdFiles)) {}

SecretStore SecretStore::ForCurrentUser() {
    return SecretStore(UserConfigHome() + "/lanvero/secret.key",
                       {"/etc/machine-id", "/var/lib/dbus/machine-id"});
}

// `key` must have room for crypto_secretbox_KEYBYTES bytes and is written only when the returned
// problem is None. Unprotect passes create as false, since a fresh key could not open an existing
// value.
SecretStore::KeyStatus SecretStore::DeriveKey(unsigned char* key, bool create) const {
    if (!SodiumReady()) return Problem(KeyProblem::NoCrypto);
    unsigned char fileKey[kFileKeyBytes];
    KeyStatus status = ReadKeyFile(keyFile_, fileKey);
    // A key file that cannot be opened is left alone; it may still hold the key.
    // So is anything that is not a regular file.
    if (create &&
        (status.problem == KeyProblem::Missing || status.problem == KeyProblem::WrongSize))
        status = CreateKeyFile(keyFile_, fileKey, status.problem == KeyProblem::WrongSize);
    if (status.problem == KeyProblem::None) {
        std::string machineId = ReadMachineId(machineIdFiles_);
        crypto_generichash_state state;
        // The file's bytes are the key of the hash; the label and the machine id are its message.
        crypto_generichash_init(&state, fileKey, sizeof fileKey, crypto_secretbox_KEYBYTES);
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(kKeyLabel.data()),
                                  kKeyLabel.size());
        // The zero byte marks where the label ends, so that label and machine id cannot run into
        // each other: without it, "ab" with "c" would hash like "a" with "bc".
        const unsigned char separator = 0;
        crypto_generichash_update(&state, &separator, 1);
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(machineId.data()),
                                  machineId.size());
        crypto_generichash_final(&state, key, crypto_secretbox_KEYBYTES);
        // The hash state was set up from the file key, so it is wiped like the key itself.
        sodium_memzero(&state, sizeof state);
    }
    sodium_memzero(fileKey, sizeof fileKey);
    return status;
}

bool SecretStore::IsProtectedForm(std::string_view stored) {
    // substr clamps to the length, so a text shorter than the prefix simply compares unequal.
    return stored.substr(0, kPrefix.size()) == kPrefix;
}

Result<std::string> SecretStore::Protect(std::string_view text) const {
    unsigned char key[crypto_secretbox_KEYBYTES];
    const KeyStatus derived = DeriveKey(key, true);
    if (derived.problem != KeyProblem::None) return Error(derived.problem, derived.error);
    // Nonce, authentication tag and ciphertext lie in one buffer. A text of 5 bytes takes 24 + 16
    // + 5 = 45 bytes, which become 60 base64 characters.
    std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + text.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // The key is the same on each call, so the nonce must be new every time; reusing one would
    // break the encryption. It also makes equal texts give different stored values.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(text.data()), text.size(), nonce,
                          key);
    sodium_memzero(key, sizeof key);

    // The encoded length counts a terminating zero, 61 for the 45 bytes above, which is cut off
    // again below.
    std::string b64(sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(b64.data(), b64.size(), nonce, box.size(), sodium_base64_VARIANT_ORIGINAL);
    b64.resize(b64.size() - 1);  // terminator
    return std::string(kPrefix) + b64;
}

Result<std::string> SecretStore::Unprotect(std::string_view stored) const {
    // The code None tells the caller that the stored value is at fault and not the key file.
    const Error doesNotOpen(KeyProblem::None);
    if (!IsProtectedForm(stored)) return doesNotOpen;
    std::string_view b64 = stored.substr(kPrefix.size());
    if (!SodiumReady()) return Error(KeyProblem::NoCrypto);
    // Room for the decoded bytes; the extra 3 make up for the division rounding down when the
    // length is no multiple of 4.
    std::string box(b64.size() / 4 * 3 + 3, '\0');
    std::size_t boxSize = 0;
    const char* end = nullptr;
    // Given an end pointer, the decoder stops at the first foreign character and still reports
    // success, so `end` must be compared to reject trailing text.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(box.data()), box.size(), b64.data(),
                          b64.size(), nullptr, &boxSize, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != b64.data() + b64.size())
        return doesNotOpen;
    // Keeps the two subtractions below from wrapping around. Exactly 40 bytes is valid and stands
    // for an empty text.
    if (boxSize < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return doesNotOpen;

    unsigned char key[crypto_secretbox_KEYBYTES];
    const KeyStatus derived = DeriveKey(key, false);
    if (derived.problem != KeyProblem::None) return Error(derived.problem, derived.error);
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.data());
    const unsigned char* cipher = nonce + crypto_secretbox_NONCEBYTES;
    std::size_t cipherSize = boxSize - crypto_secretbox_NONCEBYTES;
    std::string text(cipherSize - crypto_secretbox_MACBYTES, '\0');
    // The tag is checked before anything is decrypted, so a wrong key and a changed nonce or
    // ciphertext all end in the same failure.
    int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(text.data()), cipher,
                                        cipherSize, nonce, key);
    sodium_memzero(key, sizeof key);
    if (rc != 0) return doesNotOpen;
    return text;
}

}  // namespace lanvero
