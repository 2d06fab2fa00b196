#pragma once
// Shared by the mask form's sources only: the list of the open forms.

#include <vector>

class TMaskForm;

namespace qrv::maskform {

// The open forms, the first opened first.
std::vector<TMaskForm*>& aperte();

} // namespace qrv::maskform
