#pragma once
// The zip library: reading one entry of an untrusted archive, and unpacking an
// untrusted archive into a folder. Depends on QtCore and QuaZip only.

#include "UnZipToFolder.h"
#include "UnZipToStreamByName.h"
#include "ZipLimits.h"
#include "ZipResult.h"
