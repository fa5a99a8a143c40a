// The short texts shipped with the system (UTF-8 here; the generator writes
// them as GB text): templates for letters, notices and addresses, greetings
// and everyday replies. Codes are letters only, so that they never shadow
// the number conversions of the same state.
#pragma once

#include <string_view>

struct ShortTextSource {
  std::string_view code;
  std::string_view text;
};

inline constexpr ShortTextSource kShortTextSources[] = {
    {"dz", "地址：　　省　　市　　区　　街道　　号\n邮政编码：\n收件人：\n联系电话："},
    {"lx", "联系人：\n电话：\n手机：\n电子邮件：\n通信地址："},
    {"rq", "日期：　　　　年　　月　　日"},
    {"xx", "此致\n敬礼！\n\n　　　　　　　　　　　　　　　　　　年　　月　　日"},
    {"nh", "您好！来信已经收到，我们会尽快处理并给您答复。祝工作顺利！"},
    {"xie", "非常感谢您的支持与帮助，祝您身体健康，工作顺利，万事如意！"},
    {"bq", "非常抱歉给您带来不便，我们会尽快解决问题，感谢您的理解与支持！"},
    {"hd", "好的，收到！我会尽快处理，处理完后第一时间回复您。"},
    {"hy", "会议通知：定于　　月　　日（星期　）上午９：００在　　会议室召开　　会议，请各位准时参加。"},
    {"qj", "请假条\n尊敬的　　：\n　　本人因　　　　，需请假　　天（　　月　　日至　　月　　日），请予批准。\n　　　　此致\n敬礼！\n请假人：\n　　　　年　　月　　日"},
    {"gz", "您好！附件是本周的工作汇报，请查收。如有问题请随时与我联系，谢谢！"},
    {"fp", "发票抬头：\n纳税人识别号：\n地址、电话：\n开户行及账号："},
    {"xn", "新年快乐！恭祝新年大吉，身体健康，工作顺利，阖家幸福，万事如意！"},
    {"cj", "春节快乐！祝您和家人在新的一年里平安健康，幸福美满，心想事成！"},
    {"zq", "中秋快乐！月圆人团圆，祝您和家人幸福安康，花好月圆！"},
    {"sr", "祝你生日快乐！愿你在新的一岁里心想事成，天天开心，前程似锦！"},
    {"gx", "恭喜恭喜！祝贺你取得优异的成绩，再接再厉，继续加油！"},
    {"zf", "祝福你们新婚快乐，百年好合，永结同心，白头偕老！"},
};
