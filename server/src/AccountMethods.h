#pragma once

class MethodRegistry;

// Logging in, the session record, password reset by SMS and the user's own name, password
// and shop address: getUserInfo, UserLogin, getIdentifyingCode, resetUserPwd, updateInfo,
// updatePwd, updateShopadress.
namespace AccountMethods {

void registerIn(MethodRegistry& registry);

} // namespace AccountMethods
