'use strict';

require('./chat-suite').chatSuite('v2');
