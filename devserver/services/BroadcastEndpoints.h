#pragma once

// The quick-broadcast endpoints of the office server ("oa", literal paths), shared by
// BroadcastPublisher and the tests. The application keeps its own path texts.
namespace devserver::BroadcastEndpoints {

inline constexpr char kBatchList[] = "/velt_oa//fileInfo/getBatchFileListToInterface.action";
inline constexpr char kFileInfo[] = "/velt_oa/fileManager/getFileInfoToInterface.action";

} // namespace devserver::BroadcastEndpoints
