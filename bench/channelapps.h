// channelapps.h: the channel files of a large installation, for the
// benchmarks that load them.
#pragma once

#include <string>

namespace benchsupport {

// One application's document: a channel of its own, one shared with every
// other application, and its menus in blocks of twelve, four of each block
// with sub-menus.
inline std::string applicationDocument(int app, int menus) {
    const std::string a = std::to_string(app);
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n<CHANELS>\n";
    for (const std::string &id : {"own-" + a, std::string("shared")})
        doc += "<CHANEL><ID>" + id + "</ID><ICONFOCUS>img\\" + id +
               "_f.png</ICONFOCUS><ICONNORMAL>img\\" + id + ".png</ICONNORMAL><DISPLAYNAME>频道" +
               id + "</DISPLAYNAME></CHANEL>\n";
    doc += "</CHANELS>\n<MENUES>\n";
    for (int m = 0; m < menus; ++m) {
        const std::string code = a + "-" + std::to_string(m);
        const std::string parent =
            m % 3 == 0 ? a + "-parent-" + std::to_string(m / 12) + "-" + std::to_string(m % 4) : "";
        doc += "<MENUE><CHANELID>" + std::string(m % 2 ? "shared" : "own-" + a) +
               "</CHANELID><CODE>" + code + "^p</CODE><PARENTCODE>" + parent +
               "</PARENTCODE><ICONFOCUS>img\\m" + code + "_f.png</ICONFOCUS><ICONNORMAL>img\\m" +
               code + ".png</ICONNORMAL><DISPLAYNAME>菜单" + code + "</DISPLAYNAME></MENUE>\n";
    }
    return doc + "</MENUES>\n</CONFIG>\n";
}

} // namespace benchsupport
