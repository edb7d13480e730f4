// testresult.h: the line a network window shows beside a server test's
// message box: after a failure, the system's text with what lay beneath it
// and when; nothing after a success.
#pragma once

class QLabel;

namespace paramset::connectivity {
struct ConnectionTest;
}
namespace paramset::settings {
struct TestTexts;
}

namespace paramset::pages {

void ShowTestResult(QLabel *line, const settings::TestTexts &texts,
                    const connectivity::ConnectionTest &test);

} // namespace paramset::pages
