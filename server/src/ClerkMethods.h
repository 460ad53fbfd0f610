#pragma once

class MethodRegistry;

// The shop owner's staff accounts: getClerk, addClerk, updateClerk.
namespace ClerkMethods {

void registerIn(MethodRegistry& registry);

} // namespace ClerkMethods
