// A resident part and the code after it, for the resident code check.
#pragma once

struct Poll {
    virtual int poll(int value) = 0;

  protected:
    ~Poll() = default;
};

// Its method is resident, and so is every entry of its vtable.
struct ResidentPoll final : Poll {
    int poll(int value) override;
};

// Its method is not resident.
struct OtherPoll final : Poll {
    int poll(int value) override;
};

int resident_work(int value);
int other_work(int value);
int call_poll(Poll& poll, int value);
