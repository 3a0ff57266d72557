#pragma once
// The skeletons: drawn atlas pages, bones, slots, attachments and animations, written as
// skeleton bundles (the layout is described in src/platform/SkeletonBundle.h beside its reader
// and writer). The client packages the default skeleton "Vashu_trang" under SpineData/; the local
// server serves every skeleton from its folder spine/ in the resource download.
#include <string>

namespace assetgen {

// Writes <out>/SpineData/Vashu_trang.kvsb and <out>/server/spine/<name>.kvsb for each skeleton;
// returns the number of files that could not be written.
int writeSkeletons(const std::string& out);

}  // namespace assetgen
