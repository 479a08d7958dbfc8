#pragma once
// TTimer over a QTimer: Interval in milliseconds, Enabled, OnTimer; the
// handler runs in the exception guard. Changing the interval while enabled
// starts the wait again.
#include <QTimer>
#include <cstdint>
#include <functional>

#include "platform/vcl/core/classes.h"

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner = nullptr);
    ~TTimer() override;

    uint32_t Interval() const { return interval_; }
    void SetInterval(uint32_t ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    std::function<void(TObject* sender)> OnTimer;

private:
    void update();
    QTimer timer_;
    uint32_t interval_ = 1000;
    bool enabled_ = true;
};
