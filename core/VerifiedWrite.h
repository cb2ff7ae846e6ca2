#pragma once
// The verified write of one gateway: the command's steps (core/SetConfiguration.h)
// carrying a plan's typed values to the wire, polling the configuration write's wait, the read-back
// at the address the writes went to, the comparison of what the gateway reports with the plan field
// by field, and the writes sent again that did not take (they are idempotent). The result is a
// typed outcome that a caller only presents.
//
// The plan is made by the caller (the gateway's values plus the named changes),
// and the address guard (core/AddressGuard.h) has run on it before. The steps go
// with the step engine (core/StepEngine.h): VerifiedWrite is one StepWork.
// Nothing here throws.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Exchange.h"
#include "core/FormRules.h"
#include "core/GatewayLookup.h"
#include "core/GatewayTable.h"
#include "core/SessionState.h"
#include "core/SetConfiguration.h"
#include "core/WorkProgress.h"

namespace lanvero {

// What to write and how: the plan in values, as the caller made it.
struct WriteRequest {
    std::string mac;  // the gateway's MAC address, any spelling
    // The address the writes go to: the listed one (a DHCP gateway's text keeps its
    // " (DHCP)" mark), a new dotted address, or "DHCP".
    std::string ip;
    // The mask and default gateway the gateway is to hold (host values; a default
    // gateway of 0 is none): the network parameter write goes with a mask, when they
    // are not what it reported. None: the form's field is empty.
    std::optional<uint32_t> subnetMask;
    std::optional<uint32_t> defaultGateway;
    // The configuration write's values: a TCP-Client record's mask bytes in
    // allowedMask (none: filler). None: the gateway's type is not known, so only its
    // address is set and no configuration write goes.
    std::optional<ConfigValues> config;
    // Fields of the configuration write the plan holds no value for (a gateway
    // whose configuration was never read, and the request did not name them): the
    // write is refused for the first one the form offers.
    std::vector<FormField> unset;
    bool serialOffered = false;       // the serial values are asked of the form, as the window's
    std::optional<uint32_t> oemType;  // the admin edition's OEM write first, with this type
    bool dhcpAsked = false;           // the change asks for DHCP
    bool networkNamed = false;        // the change names the subnet mask or default gateway
    bool maskNamed = false;           // the change names the subnet mask
    // The configuration write's lock: set carries the password's digest (true) or
    // none (false); unset as the password protection says.
    std::optional<bool> lockRecord;
    bool dryRun = false;  // build every telegram, send none (SetConfigOptions::dryRun)
    bool verify = true;   // read the gateway back after the writes
    // Poll the configuration write's wait and end it once the gateway reports the
    // write; false keeps the window's waits and lists the gateway again instead.
    bool poll = false;
    // Set: the address guard runs on this plan before anything is sent (the steps'
    // SetConfigOptions::guard); unset for a caller that guarded all its writes before.
    std::optional<PlantAsRead> guard;
};

// One field of the read-back that is not as planned, or why it could not be read.
struct ReadBackDifference {
    enum class Kind {
        Differs,   // `field` reads `read`, planned `expected` (texts, "" for none)
        Refused,   // the gateway refused the read at `address`: string `reason`
        NoAnswer,  // nothing answered the read at `address`
        NotRead,   // `field` was not read: neither stated nor confirmed
        // Two different records answered one read from `address`: neither is proof.
        Conflicting,
        // `field` reads `read`, neither `expected` nor what it held when the plan was
        // made: the gateway is still taking a write (an earlier one, late) or someone
        // else's. What it will hold is not confirmed.
        NotConfirmed,
    };
    Kind kind = Kind::Differs;
    FormField field = FormField::Ip;
    std::string read;
    std::string expected;
    std::string address;
    int reason = 0;
};

// How the write of one gateway ended.
enum class WriteEnd {
    Verified,     // the read-back shows every field as planned
    NotVerified,  // the read-back shows `differences`, after the writes sent again
    // The read-back shows only fields that moved since the plan, not to it
    // (differences of kind NotConfirmed): the gateway's values are in motion.
    NotConfirmed,
    Failed,       // the steps ended without their writes done: steps.outcome says why
    Interrupted,  // stopped at the caller's request: steps say how far it got
    NothingSent,  // the plan asked for nothing the gateway does not hold
    Sent,         // written, not read back (verify false, or stopped after the writes)
    DryRun,       // nothing sent: steps.telegrams hold what would have gone
    Refused,      // the address guard refused: steps.guardRefusals; nothing sent
};

struct WriteOutcome {
    WriteEnd end = WriteEnd::Failed;
    // Every run of the steps, those sent again included (their steps appended).
    SetConfigResult steps;
    std::vector<ReadBackDifference> differences;
    // The gateway after the writes as the read-back read it, or else as the closing
    // refresh listed it; none when neither did.
    std::optional<Gateway> after;
};

// Where a write's progress goes (core/WorkProgress.h): Status is the steps' status
// line, WaitEnded says the line may be cleared. The defaults say nothing.
class WriteProgress : public WorkProgress {
public:
    virtual void Verifying(const std::string& /*address*/) {}  // a read-back read begins
    // A wait's 10 ms steps, from step 0: as the reads report theirs, unless overridden.
    virtual void Wait(int step, int steps) {
        if (step == 0) {
            WaitBegins(steps);
        } else {
            WaitStep(step);
        }
    }
};

// One gateway's verified write on `table` (the listed gateways; the steps list the
// gateway again in it when they do not poll).
class VerifiedWrite final : public StepWork, public SetConfigOwner {
public:
    // When the read-back first reads a gateway after its configuration write, how
    // often after that while the write's wait runs.
    static constexpr int kFirstPollMs = 100;
    static constexpr int kPollEveryMs = 250;
    // Writes a read-back sends again, at most, before the write fails.
    static constexpr int kMostResends = 2;
    // Configuration writes sent again within one wait, at most, while its polls
    // still read the old values.
    static constexpr int kMostWaitResends = 3;
    // After a read's answer, how long it is listened to for a second, different one
    // before it counts (the reply wait's grace takes nothing in).
    static constexpr int kListenAfterAnswerMs = 50;

    VerifiedWrite(GatewayTable& table, const SessionState& state, WriteRequest request,
                  std::function<bool()> stopRequested, WriteProgress* progress = nullptr);
    ~VerifiedWrite() override;
    VerifiedWrite(const VerifiedWrite&) = delete;
    VerifiedWrite& operator=(const VerifiedWrite&) = delete;

    // StepWork
    void SetPoster(std::function<void(uintptr_t)> post) override;
    StepNeed Advance() override;
    void WaitProgress(int step, int steps) override;

    // SetConfigOwner
    GatewayTable& Table() override { return table_; }
    const SessionState& State() const override { return state_; }
    void Status(int stringNumber) override;

    // Once Advance said Finished.
    const WriteOutcome& Outcome() const { return outcome_; }

private:
    enum class Phase { Writing, Verifying, Done };

    StepNeed Finish(WriteEnd end);
    void StartRun(bool configWrite);
    std::optional<StepNeed> AfterWrites();
    std::optional<StepNeed> BeginVerify();
    std::unique_ptr<ExchangeSocket> StartRead(const SetConfigResult& result, GatewayTable& read,
                                              TableOwner& owner, int& row);
    bool AfterVerify();
    // The field reads otherwise than when the plan was made (`got` the read).
    bool Moved(FormField field, const Gateway& got) const;
    static WriteEnd EndOf(const std::vector<ReadBackDifference>& differences);
    bool Conclude(GatewayTable& read, int row, ReadAnswer answer);
    std::vector<ReadBackDifference> Differences(const GatewayTable& t, int row,
                                                ReadAnswer answer) const;
    void Poll(int step);
    void PollAnswered();
    void EndPoll();
    void After(const GatewayTable* read, int row);
    // A read's configuration reply came: a second one unlike the first is a conflict.
    void NoteRecord(const GatewayTable& read, int row);
    // The read in flight was answered and listened to long enough (or conflicts):
    // its wait ends.
    void PostAnswerWhenHeard();
    bool Stopping() const { return stop_ && stop_(); }

    GatewayTable& table_;
    const SessionState& state_;
    WriteRequest request_;
    std::function<bool()> stop_;
    WriteProgress* progress_;
    std::function<void(uintptr_t)> post_;

    Phase phase_ = Phase::Writing;
    std::unique_ptr<SetConfigForm> form_;  // the plan, as the command's steps read it
    std::unique_ptr<SetConfigRun> run_;
    SetConfigResult done_;  // the writes, those sent again included
    int resends_ = 0;
    WriteOutcome outcome_;
    // The read-back: a read sequence of its own, at the address the writes went to.
    GatewayTable verifyTable_;
    TableOwner verifyOwner_;
    std::unique_ptr<ExchangeSocket> verifySocket_;
    int verifyRow_ = -1;
    class ReadRetries;
    std::unique_ptr<ReadRetries> verifyRetries_;
    // The polls of the configuration write's wait.
    bool polling_ = false;
    GatewayTable pollTable_;
    TableOwner pollOwner_;
    std::unique_ptr<ExchangeSocket> pollSocket_;
    int pollRow_ = -1;
    std::unique_ptr<ReadRetries> pollRetries_;
    int pollSentAt_ = 0;
    int nextPollAt_ = 0;
    bool pollMatched_ = false;
    bool pollAnswered_ = false;  // the poll read in flight has its answer
    // The first record the read in flight got, and whether another one differed.
    std::optional<ConfigValues> firstRecord_;
    bool conflict_ = false;
    int step_ = 0;         // the wait's step at the last WaitProgress
    int answeredAt_ = -1;  // the step the read in flight was answered at, -1: not yet
    bool answerPosted_ = false;
    int waitResends_ = 0;
    bool stopPosted_ = false;
    std::optional<ReadAnswer> lastPoll_;
    // The gateway as listed when the plan was made, to tell a field that moved.
    std::optional<Gateway> before_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The fields the configuration write carries.
bool IsConfigWriteField(FormField field);

}  // namespace lanvero
