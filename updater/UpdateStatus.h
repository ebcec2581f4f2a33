#pragma once
// The worker's status reports to the window, in the order it sends them.

#include <QtGlobal>

enum TUpdateStatus : uint {
    ucChecking = 0,      // fetching the update list
    ucNetError = 1,      // the list could not be fetched; str1 why
    ucNoVersionInfo = 2, // the list names no version
    ucNewVersion = 3,    // str1..str4: version, release date, notes, download URL
    ucFinished = 4,      // the update is installed; str1 the version now installed
    ucListLoaded = 5,    // str1 Edition; or, when the list is not XML, str2 the
                         // reader's message, shown in a box (returns once confirmed)
    ucDownloadStart = 6, // str1 the package file name
    ucInstalling = 7,    // returns once the user confirmed
    ucFailed = 8,        // str1 why: the text after "更新失败："
    ucVerifying = 9,     // the package is downloaded; its checksum is being checked
    ucUnpacking = 10,    // str1 files unpacked, str2 files in all, str3 percent of the files
    ucNotInstalled = 11, // nothing was replaced; str1 why
    ucOlderOffered = 12, // str1 the offered version, older than the installed one
    ucSwapping = 13,     // the confirmed update is replacing the files
    ucMustClose = 14,    // Corvanta runs but cannot be asked to close; the user
                         // closes it and goes on (answer true) or gives up
    ucConfirmOlder = 15, // str1 the older version: install it (answer true) or not
};
