// The secret store: whatever the text, a protected value opens to it again and
// holds nothing in the clear; a stored value that was changed anywhere does not
// open to anything else; and a value opens for no other key file and no other
// machine id.
#include "FuzzInput.h"
#include "ScratchFolder.h"
#include "app/SecretStore.h"

using namespace lanvero;

namespace {

struct Files {
    fuzz::ScratchFolder folder{"secret"};
    std::string key = folder.File("key");
    std::string otherKey = folder.File("other.key");
    std::string machineId = folder.File("machine-id");
    std::string otherId = folder.File("other-id");
    Files() { fuzz::ScratchFolder::Write(machineId, "fuzz-machine\n"); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static Files files;
    fuzz::Reader in(data, size);
    const std::string text = in.Text();
    const uint16_t where = in.U16();
    const uint8_t change = in.Byte();
    const std::string otherKey = in.Text(64);
    const std::string otherId = in.Text(64);
    const std::string stored = in.Text();

    const SecretStore store(files.key, {files.machineId});
    const Result<std::string> value = store.Protect(text);
    FUZZ_CHECK(static_cast<bool>(value));
    FUZZ_CHECK(value->rfind("v1:", 0) == 0);
    const Result<std::string> back = store.Unprotect(*value);
    FUZZ_CHECK(back && *back == text);
    if (text.size() >= 8) FUZZ_CHECK(value->find(text) == std::string::npos);

    // One character changed.
    std::string changed = *value;
    changed[where % changed.size()] =
        static_cast<char>(changed[where % changed.size()] ^ (change | 1));
    const Result<std::string> opened = store.Unprotect(changed);
    FUZZ_CHECK(!opened || *opened == text);

    // Any text the input names as a stored value: it opens only with the prefix.
    if (store.Unprotect(stored)) FUZZ_CHECK(stored.rfind("v1:", 0) == 0);

    // Another key file with the input's bytes. Only a key of the right size is
    // used to protect, so that no run makes a new key file.
    const bool otherKeyFile = (change & 0x80) != 0;
    if (otherKeyFile) {
        const std::string key = fuzz::ScratchFolder::Read(files.key);
        fuzz::ScratchFolder::Write(files.otherKey, otherKey);
        const SecretStore otherStore(files.otherKey, {files.machineId});
        if (otherKey != key) FUZZ_CHECK(!otherStore.Unprotect(*value));
        if (otherKey.size() == 32) {
            const auto own = otherStore.Protect(text);
            FUZZ_CHECK(static_cast<bool>(own));
            const Result<std::string> ownBack = otherStore.Unprotect(*own);
            FUZZ_CHECK(ownBack && *ownBack == text);
        }
    } else {
        // Another machine id with the same key.
        fuzz::ScratchFolder::Write(files.otherId, "other-" + otherId);
        const SecretStore otherMachine(files.key, {files.otherId});
        FUZZ_CHECK(!otherMachine.Unprotect(*value));
    }
    return 0;
}
