// The page in WebKit, the engine of every iPhone browser: Debian's WebKitGTK MiniBrowser
// driven over W3C WebDriver.
'use strict';
const { webkit } = require('./engineHarness.js');
const { engineSuite } = require('./engineScenarios.js');

engineSuite(webkit);
