#pragma once

// The composition contest's endpoints as they reach the devserver (role, then the literal
// path), shared by CompositionService and the tests. The application joins the main site's
// base (a site root ending in "/") with paths that begin without a slash, so these arrive
// with one. The contest's orders are the payment service's (PayEndpoints.h).
namespace devserver::CompositionEndpoints {

inline constexpr char kEventRole[] = "mainsite";
inline constexpr char kEvent[] = "/composition/getCompositionEventToInterface.action";
inline constexpr char kQuestionsRole[] = "mainsite";
inline constexpr char kQuestions[] = "/message/getUserMessageListToInterface.action";
inline constexpr char kAskRole[] = "mainsite";
inline constexpr char kAsk[] = "/message/insertUserMessageToInterface.action";
inline constexpr char kExpertsRole[] = "mainsite";
inline constexpr char kExperts[] = "/expert/getCompositionExpertListToInterface.action";

// The contest's web pages.
inline constexpr char kPagesRole[] = "mainsite";
inline constexpr char kIntroPage[] = "/view/front/compositions/writing_contest_intro";
inline constexpr char kDemandPage[] = "/view/front/compositions/writing_contest_demand";
inline constexpr char kFormPage[] = "/view/front/compositions/writing_contest_form";
inline constexpr char kSubmitPage[] = "/view/front/compositions/submit_composition.jsp";

// The longest question the service stores.
inline constexpr int kMaxQuestionLength = 1000;

} // namespace devserver::CompositionEndpoints
