/*
 * Defines the single login state for the run, which starts logged out.
 */
#include "CVNetUsers.h"

TCVUserInfo g_UserInfo;
