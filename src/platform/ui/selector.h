#pragma once

#include "platform/core/component.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// A choice of one option among several, stepped left and right.
class Selector : public Component {
public:
    std::vector<std::string> options;
    int index = 0;
    std::vector<std::function<void(int)>> onValueChanged;

    void Select(int i);
    void Next() { Select(index + 1); }
    void Previous() { Select(index - 1); }
};

} // namespace engine
