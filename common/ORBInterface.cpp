#include "ORBInterface.h"

// Lives in the common library only, so every module of the process shares it.
// Released at library unload if a plug-in never emptied it.
CVPtr<ICVServices> CVServices;
