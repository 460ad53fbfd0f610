#pragma once

// The screens the main screen opens. Each entry's button shows once a screen serves the
// entry's route (MainViewController::hasEntryScreen).
enum class MainEntry {
    memberIntegral, // ScanningViewController, points scan
    memberRegister, // MemberRegisterViewController
    giftExchange,   // GiftExchangeViewController
    shopInfo,       // ShopInfoViewController
    setting,        // SettingViewController
    activity,       // ActivityViewController (also the notice line)
    myIntegral,     // MyIntegralViewController (tool item 0, and the clerk's entry)
    myExchange,     // MyExchangeViewController (tool item 1)
    myClerks,       // MyClerksViewController (tool item 2)
};
