#pragma once

// Registers the account screens: login.
void registerAccountScreens();
