#pragma once

#include "app/account/account_services.h"
#include "app/studies/research_participation.h"
#include "app/studies/server_consents.h"
#include "app/studies/sharing_switches.h"

namespace tavi {

// Everything that decides what may leave this machine, on top of the account services, which outlive it.
// Building it sends nothing.
struct ConsentServices {
  explicit ConsentServices(AccountServices& account, QString region = systemRegion())
      : historicalImport(account.apiClient),
        workSignals(account.apiClient),
        studyCards(account.apiClient),
        lab(account.apiClient, account.config.researchShareCode),
        research(lab, account.sessionStore, account.clock),
        switches(account.settings, account.usage, research, account.clock, std::move(region)) {}

  HistoricalImportApi historicalImport;
  WorkSignalsConsentApi workSignals;
  StudyCardConsentService studyCards;
  LabApi lab;
  ResearchParticipation research;
  SharingSwitches switches;
};

}  // namespace tavi
