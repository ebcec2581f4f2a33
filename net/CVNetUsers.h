#pragma once
// The sharing service's login state for this run. It lives in memory only:
// nothing here is ever written to a file or a log.

#include <QString>

struct TCVUserInfo
{
    bool IsLogin = false; // a login succeeded
    QString UserKey;      // the key the service answered (may be empty)
};

extern TCVUserInfo g_UserInfo;
