#pragma once

#include <string>

#include "Controls.h"
#include "cxTextEdit.h"
#include "dxButton.h"

// Static text that sizes itself to its caption and never takes the focus. An "&" in the
// caption is shown as it is: labels carry no accelerators.
class TLabel : public TControl {
public:
    explicit TLabel(TForm* form);
    ~TLabel() override;

    const std::string& Caption() const noexcept { return caption_; }
    void SetCaption(const std::string& caption);

    bool AutoSize() const noexcept { return autoSize_; }
    void SetAutoSize(bool autoSize);

private:
    std::string caption_;
    bool autoSize_ = true;
};
