#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// The local share plugin: a share hands the text and the link to the desktop (the window puts them on the
/// clipboard) and is recorded; without a window only the record is kept. It always reports success.
class ShareService {
public:
    /// What the window does with a share; empty: nothing beyond the record.
    using Handler = std::function<void(const std::string& text)>;
    static void SetHandler(Handler handler);

    static void Share(const std::string& text, const std::string& url);
    /// Every share of this run, as "text url".
    static const std::vector<std::string>& shared();
};

} // namespace engine
