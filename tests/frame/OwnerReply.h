#pragma once

#include <QByteArray>

// A shop owner's login or user-information reply with every session field filled.
inline const QByteArray kOwnerReply = R"({"Msg":"1","UserPhone":"13800000001","UserType":"1",
    "ShopName":"宝贝之家","ShopOwner":"王芳","ShopAddress":"杭州市文一路1号","Customers":"36",
    "PayCode":"6222020000000001","UserName":"王芳","BankName":"工商银行",
    "BankAddress":"文一路支行","IdotCount":"880"})";
