#pragma once

// The keyboard order of a form's controls, for any control type with TabStop() and TabOrder().

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ui_rules {

// The controls that take the focus, by TabOrder; equal orders keep the creation order of
// `controls`.
template <class Control>
std::vector<Control*> TabStopsInOrder(const std::vector<Control*>& controls) {
    std::vector<Control*> stops;
    for (Control* control : controls) {
        if (control->TabStop()) stops.push_back(control);
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Control* a, const Control* b) { return a->TabOrder() < b->TabOrder(); });
    return stops;
}

// The control that starts with the focus when the form is first shown: null when none takes it.
template <class Control>
Control* FirstTabStop(const std::vector<Control*>& stops) {
    return stops.empty() ? nullptr : stops.front();
}

// The control that Tab (forward) or Shift+Tab moves the focus to from `current`, wrapping at
// both ends. From a control outside the order, Tab goes to the first and Shift+Tab to the last.
template <class Control>
Control* NextTabStop(const std::vector<Control*>& stops, const Control* current, bool forward) {
    if (stops.empty()) return nullptr;
    const auto found = std::find(stops.begin(), stops.end(), current);
    if (found == stops.end()) return forward ? stops.front() : stops.back();
    const std::size_t at = static_cast<std::size_t>(found - stops.begin());
    const std::size_t count = stops.size();
    return stops[forward ? (at + 1) % count : (at + count - 1) % count];
}

}  // namespace ui_rules
