#pragma once
// Per-user protection of stored secrets (the configuration password): a value
// protected here opens only for the same user on the same machine.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace lanvero {

class SecretStore {
public:
    // Why no key could be had; errno in `error` where the system gave one.
    enum class KeyProblem {
        None,
        Missing,
        WrongSize,
        NotRegular,  // also a symbolic link: never followed
        NotOwned,    // another user's file: neither read nor changed
        Unreadable,
        CannotCreate,
        NoCrypto
    };
    struct KeyStatus {
        KeyProblem problem = KeyProblem::None;
        int error = 0;
    };

    // keyFile: the per-user random key (32 bytes, mode 0600, created on first
    // Protect), a regular file of the user's own. machineIdFiles: tried in order; the first
    // readable one is mixed into the key, none gives an empty machine id.
    SecretStore(std::string keyFile, std::vector<std::string> machineIdFiles);

    // $XDG_CONFIG_HOME/lanvero/secret.key (or ~/.config/lanvero/secret.key),
    // /etc/machine-id, /var/lib/dbus/machine-id.
    static SecretStore ForCurrentUser();

    // "v1:" + base64(nonce || ciphertext), or the error when no key can be had, so
    // a secret is never stored in the clear by mistake: its code the KeyProblem,
    // errno where the system gave one.
    Result<std::string> Protect(std::string_view text) const;

    // The text, or the error when `stored` does not open: wrong prefix, bad
    // base64, too short, another key or a changed value. Its code tells what was
    // wrong with the key file: None when nothing was, errno where the system gave one.
    Result<std::string> Unprotect(std::string_view stored) const;

    // Whether `stored` carries the prefix of a protected value; text without it
    // is plain text.
    static bool IsProtectedForm(std::string_view stored);

    const std::string& KeyFile() const { return keyFile_; }

private:
    KeyStatus DeriveKey(unsigned char* key, bool create) const;

    std::string keyFile_;
    std::vector<std::string> machineIdFiles_;
};

// The per-user configuration folder: $XDG_CONFIG_HOME when set and absolute,
// else ~/.config.
std::string UserConfigHome();

}  // namespace lanvero
