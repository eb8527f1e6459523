#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace krax::test {

// An ordinary notice of the maker's, of one script.
struct OrdinaryNotice
{
    const char* name;
    QString page;
};

// Notices of one to three kilobytes in scripts of many kinds: those the
// machine has a font for and those it may have none for (each of which the
// text engine looks for through every installed font on its first use); and
// English notices whose last word alone is of such a script.
inline std::vector<OrdinaryNotice> ordinaryNoticesInManyScripts()
{
    struct Script
    {
        const char* name;
        const char* heading;
        const char* sentences;
    };
    static const Script scripts[] = {
        {"Devanagari", "नया स्तर पैक आ गया है",
         "KRAX के लिए चालीस नए स्तर अब उपलब्ध हैं। हर स्तर में नई चुनौतियाँ और नए दुश्मन हैं। संपादक को नवीनतम संस्करण में अपडेट "
         "करें और अपने स्तर बनाकर दोस्तों के साथ साझा करें।"},
        {"Bengali", "নতুন স্তরের প্যাক এসেছে",
         "KRAX এর জন্য চল্লিশটি নতুন স্তর এখন পাওয়া যাচ্ছে। প্রতিটি স্তরে নতুন চ্যালেঞ্জ এবং নতুন শত্রু আছে। সম্পাদকটি "
         "সর্বশেষ সংস্করণে হালনাগাদ করুন এবং বন্ধুদের সাথে আপনার স্তর ভাগ করুন।"},
        {"Tamil", "புதிய நிலை தொகுப்பு வந்துவிட்டது",
         "KRAX க்கு நாற்பது புதிய நிலைகள் இப்போது கிடைக்கின்றன. ஒவ்வொரு நிலையிலும் புதிய சவால்களும் புதிய எதிரிகளும் "
         "உள்ளன. தொகுப்பியை சமீபத்திய பதிப்புக்கு புதுப்பித்து உங்கள் நிலைகளை நண்பர்களுடன் பகிருங்கள்."},
        {"Khmer", "កញ្ចប់កម្រិតថ្មីបានមកដល់ហើយ",
         "កម្រិតថ្មីចំនួនសែសិបសម្រាប់ KRAX ឥឡូវនេះមានហើយ។ កម្រិតនីមួយៗមានបញ្ហាប្រឈមថ្មី និងសត្រូវថ្មី។ សូមធ្វើបច្ចុប្បន្នភាពកម្មវិធីកែសម្រួល "
         "ហើយចែករំលែកកម្រិតរបស់អ្នកជាមួយមិត្តភក្តិ។"},
        {"Myanmar", "အဆင့်အသစ်များ ရောက်ရှိလာပါပြီ",
         "KRAX အတွက် အဆင့်အသစ် လေးဆယ် ယခု ရရှိနိုင်ပါပြီ။ အဆင့်တိုင်းတွင် စိန်ခေါ်မှုအသစ်များနှင့် ရန်သူအသစ်များ ပါဝင်သည်။ တည်းဖြတ်ကိရိယာကို "
         "နောက်ဆုံးဗားရှင်းသို့ အဆင့်မြှင့်ပြီး သင့်အဆင့်များကို သူငယ်ချင်းများနှင့် မျှဝေပါ။"},
        {"Ethiopic", "አዲስ የደረጃ ጥቅል ደርሷል",
         "ለKRAX አርባ አዲስ ደረጃዎች አሁን ይገኛሉ። እያንዳንዱ ደረጃ አዲስ ፈተናዎችና አዲስ ጠላቶች አሉት። አርታኢውን ወደ አዲሱ ስሪት ያዘምኑ እና "
         "ደረጃዎችዎን ከጓደኞችዎ ጋር ያጋሩ።"},
        {"Sinhala", "නව මට්ටම් පැකේජය පැමිණ ඇත",
         "KRAX සඳහා නව මට්ටම් හතළිහක් දැන් ලබා ගත හැකිය. සෑම මට්ටමකම නව අභියෝග සහ නව සතුරන් සිටිති. සංස්කාරකය නවතම අනුවාදයට "
         "යාවත්කාලීන කර ඔබේ මට්ටම් මිතුරන් සමඟ බෙදා ගන්න."},
        {"Tibetan", "རིམ་པ་གསར་པ་འབྱོར་སོང་།",
         "KRAX ལ་རིམ་པ་གསར་པ་བཞི་བཅུ་ད་ལྟ་ཐོབ་ཐུབ། རིམ་པ་རེ་རེར་དཀའ་ངལ་གསར་པ་དང་དགྲ་བོ་གསར་པ་ཡོད། "
         "རྩོམ་སྒྲིག་ཆས་ཐོན་རིམ་གསར་ཤོས་ལ་གསར་བསྒྱུར་བྱས་ནས་རང་གི་རིམ་པ་གྲོགས་པོ་དང་མཉམ་སྤྱོད་གནང་།"},
        {"Thai", "ชุดด่านใหม่มาแล้ว",
         "ด่านใหม่สี่สิบด่านสำหรับ KRAX พร้อมให้เล่นแล้ว แต่ละด่านมีความท้าทายใหม่และศัตรูใหม่ "
         "อัปเดตโปรแกรมแก้ไขเป็นรุ่นล่าสุดและแบ่งปันด่านของคุณกับเพื่อน"},
        {"Arabic", "وصلت حزمة مراحل جديدة",
         "أربعون مرحلة جديدة للعبة KRAX متاحة الآن. في كل مرحلة تحديات جديدة وأعداء جدد. حدّث المحرر إلى أحدث "
         "إصدار وشارك مراحلك مع أصدقائك."},
        {"Hebrew", "חבילת שלבים חדשה הגיעה",
         "ארבעים שלבים חדשים ל-KRAX זמינים עכשיו. בכל שלב יש אתגרים חדשים ואויבים חדשים. עדכנו את העורך "
         "לגרסה האחרונה ושתפו את השלבים שלכם עם חברים."},
        {"Chinese", "新关卡包已发布",
         "KRAX "
         "的四十个新关卡现已推出。每个关卡都有新的挑战和新的敌人。请将编辑器更新到最新版本，并与朋友分享您的"
         "关卡。"},
        {"Korean", "새 레벨 팩이 나왔습니다",
         "KRAX용 새 레벨 사십 개를 지금 이용할 수 있습니다. 모든 레벨에 새로운 도전과 새로운 적이 있습니다. "
         "편집기를 최신 버전으로 업데이트하고 친구들과 레벨을 공유하세요."},
        {"Greek", "Νέο πακέτο επιπέδων κυκλοφόρησε",
         "Σαράντα νέα επίπεδα για το KRAX είναι τώρα διαθέσιμα. Κάθε επίπεδο έχει νέες προκλήσεις και νέους "
         "εχθρούς. Ενημερώστε τον επεξεργαστή στην τελευταία έκδοση και μοιραστείτε τα επίπεδά σας με "
         "φίλους."},
        {"Armenian", "Նոր մակարդակների փաթեթ է հասանելի",
         "KRAX-ի համար քառասուն նոր մակարդակ այժմ հասանելի է։ Յուրաքանչյուր մակարդակում կան նոր "
         "մարտահրավերներ և նոր թշնամիներ։ Թարմացրեք խմբագրիչը վերջին տարբերակին և կիսվեք ձեր մակարդակներով "
         "ընկերների հետ։"},
        {"Georgian", "ახალი დონეების პაკეტი გამოვიდა",
         "KRAX-ისთვის ორმოცი ახალი დონე უკვე ხელმისაწვდომია. ყველა დონეს აქვს ახალი გამოწვევები და ახალი "
         "მტრები. განაახლეთ რედაქტორი უახლეს ვერსიამდე და გაუზიარეთ თქვენი დონეები მეგობრებს."},
    };
    std::vector<OrdinaryNotice> notices;
    for (const Script& script : scripts) {
        // The sentences thrice, in paragraphs of their own, as a notice is written.
        const QString sentences = QString::fromUtf8(script.sentences);
        QString page = QStringLiteral("<h1>%1</h1>").arg(QString::fromUtf8(script.heading));
        for (int paragraph = 0; paragraph < 3; ++paragraph)
            page += QStringLiteral("<p>%1</p>").arg(sentences);
        notices.push_back({script.name, page});
    }
    const QString english = QStringLiteral(
        "<h1>A new level pack is out</h1><p>Forty new levels for KRAX are ready. Each brings new puzzles "
        "and new enemies.</p><p>Update the editor to its latest version and share your levels with your "
        "friends.</p>");
    for (const char* word :
         {"\u1781\u17D2\u1798\u17C2\u179A", "\u0928\u092E\u0938\u094D\u0924\u0947", "\u1230\u120B\u121D"}) {
        notices.push_back({"English ending in one word of another script",
                           english + QStringLiteral("<p>Thank you: %1</p>").arg(QString::fromUtf8(word))});
    }
    return notices;
}

} // namespace krax::test
