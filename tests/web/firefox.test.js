// The page in Firefox ESR (Gecko, Firefox on Android's engine), driven over WebDriver BiDi.
'use strict';
const { firefox } = require('./engineHarness.js');
const { engineSuite } = require('./engineScenarios.js');

engineSuite(firefox);
